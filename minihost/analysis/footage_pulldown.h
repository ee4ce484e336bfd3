// How the host interprets a footage's pulldown: the choice made for each footage (by its file
// name, as a map's image description names it), and the film frames that choice gives. The
// bitmap manager applies it to every sequence it loads under that name, so a map sees the film
// frames in place of the video frames; the image description stores the choice beside its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "minihost/analysis/cadence_detection.h"
#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/pulldown_sequence.h"

namespace minihost::analysis {

enum class PulldownMode : int32_t {
  kNone = 0,     // the video frames as they are
  kAuto = 1,     // the cadence detection finds, if any
  kCadence = 2,  // the given cadence: at the given phase, else at the phases detection finds
};

struct PulldownChoice {
  PulldownMode mode = PulldownMode::kNone;
  bmm::Cadence cadence = bmm::Cadence::k32;
  std::optional<int> phase;  // 0 to 4, with kCadence only

  bool operator==(const PulldownChoice& other) const = default;
};

// "none", "auto", "3:2", "2:3:3:2", with ":PHASE" (0 to 4) after a cadence; Parse answers
// nothing for another text.
std::string PulldownChoiceText(const PulldownChoice& choice);
std::optional<PulldownChoice> ParsePulldownChoice(const std::string& text);

// "3:2, phase 2, frames 0-239; 3:2, phase 0, frames 240-511", or "none".
std::string SegmentsText(const std::vector<bmm::CadenceSegment>& segments);

// The film frames a choice gives for a footage of frameCount video frames, and the segments
// they come from (empty: the video frames are shown as they are).
struct PulldownResolution {
  std::vector<bmm::CadenceSegment> segments;
  bool detected = false;  // whether detection ran
  CadenceDetection detection;
  bool evenFirst = true;  // the even rows are each video frame's first field
};

// Resolves a choice for the raw (video-frame) sequence; detection reads every frame. A cadence
// without a phase takes the segments detection finds for it, else phase 0 for the whole footage.
// Every choice but none runs detection, which finds the field order the repeats follow; where
// it finds no cadence, the order the footage declares is taken (even where it declares none, as
// most tools lay out pulldown).
bmm::BmmError ResolvePulldown(const PulldownChoice& choice, bmm::FrameSequence& sequence,
                              PulldownResolution* resolution);

// The registry of choices, by footage name. Setting a choice forgets what an earlier one for
// that name resolved to.
void SetFootagePulldown(const std::string& name, const PulldownChoice& choice);
std::optional<PulldownChoice> FootagePulldown(const std::string& name);
void ForgetFootagePulldowns();

// What the registered choice for name resolves to, resolved once per name and kept; nothing
// when no choice other than none is registered, or (with *error) when the footage cannot be read.
std::optional<PulldownResolution> ResolvedFootagePulldown(const std::string& name,
                                                          bmm::BmmError* error);

// Makes sequence, opened from name, show the film frames of the choice registered for name.
bmm::BmmError ApplyFootagePulldown(const std::string& name, bmm::FrameSequence* sequence);

}  // namespace minihost::analysis

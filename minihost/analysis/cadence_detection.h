// Detection of pulldown from the pixels: which fields repeat the field two before them (the
// same parity, one video frame earlier), and from where they lie, the cadence and its phase of
// each segment of the footage.
//
// Each field is compared with the field two before it: the mean difference of their brightness.
// In telecined footage two fields in every ten repeat; with a lossless source they are equal,
// with a lossy one only nearly, so nothing is decided by the size of a difference alone. A window
// of ten fields (five video frames) is evidence when its two smallest differences are clearly
// below the third smallest, the smallest difference among fields that do not repeat; where they
// lie in the window names the cadence and the phase (pulldown_sequence.h). A window without
// motion, or one where no two differences stand apart, carries no evidence. Windows that agree
// form runs; a run of a few windows is needed before its cadence counts. Where two runs of
// different cadence or phase meet, a cut lies between them: it is placed where the fields
// between them fit the two runs best. Stretches without evidence take the phase of their
// neighbours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/pulldown_sequence.h"

namespace minihost::analysis {

// The difference of each field from the field two before it, fields counted in the order they
// were recorded (field 2n and 2n + 1 are video frame n's first and second field): the mean
// absolute difference of their brightness in 16-bit units. The first two fields have nothing
// to compare with and hold 0.
using RepeatDifferences = std::vector<double>;

// A window is evidence when its second smallest difference is at most this share of the third.
constexpr double kRepeatShareOfMotion = 0.5;
// Below this mean difference (half an 8-bit step) the fields that do not repeat show no motion.
constexpr double kStillDifference = 0.5 * 257;
// The least number of agreeing windows that make a run count.
constexpr int kMinimumRunWindows = 3;

struct CadenceEvidence {
  int windows = 0;    // windows of ten fields looked at
  int evidence = 0;   // windows whose repeated fields stood out
  int agreeing = 0;   // windows of the runs that made the segments
};

struct CadenceDetection {
  // The segments of the footage, covering every video frame in order; empty when no cadence
  // was found.
  std::vector<bmm::CadenceSegment> segments;
  CadenceEvidence evidence;
  // Whether the even rows are each video frame's first field in the fields as they repeat.
  bool evenFirst = true;

  bool Found() const { return !segments.empty(); }
};

// Finds the segments of a footage of frameCount video frames from its field differences
// (2 × frameCount values). only: look for that cadence alone.
CadenceDetection FindCadence(const RepeatDifferences& differences, int32_t frameCount,
                             std::optional<bmm::Cadence> only = std::nullopt);

// Finds the segments with either field first, since a declared order is not always right:
// repeats laid out for the other order fit neither cadence. The order whose cadence more windows
// agree with wins; preferEven decides a tie. differences are measured with the even rows first.
CadenceDetection FindCadenceInEitherOrder(const RepeatDifferences& evenFirstDifferences,
                                          int32_t frameCount, std::optional<bmm::Cadence> only,
                                          bool preferEven);

// Reads every frame of sequence (its video frames) and measures the field differences.
// evenFirst: the even rows are each frame's first field. The frames read are not kept in the
// decoded-frame cache; a frame that cannot be read is the answer's failure.
bmm::BmmError MeasureRepeatDifferences(bmm::FrameSequence& sequence, bool evenFirst,
                                       RepeatDifferences* differences);

// Opens file, measures and finds its cadence in either field order, preferring the order the
// file declares (even where it declares none).
bmm::BmmError DetectCadence(const std::filesystem::path& file, std::optional<bmm::Cadence> only,
                            CadenceDetection* detection);

}  // namespace minihost::analysis

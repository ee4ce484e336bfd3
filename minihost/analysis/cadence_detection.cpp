#include "minihost/analysis/cadence_detection.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "minihost/analysis/declared_field_order.h"
#include "minihost/analysis/field_order_detection.h"

namespace minihost::analysis {
namespace {

using bmm::Cadence;

// A cadence and the phase it has at video frame 0: field i of the footage sits at cycle position
// (i + 2 × phaseAtZero) mod 10.
struct Label {
  Cadence cadence = Cadence::k32;
  int phaseAtZero = 0;

  bool operator==(const Label& other) const = default;
  bool Repeats(int64_t field) const {
    const std::vector<int>& repeats = bmm::RepeatedFieldPositions(cadence);
    int position = static_cast<int>((field + 2 * phaseAtZero) % bmm::kCadenceFields);
    return std::find(repeats.begin(), repeats.end(), position) != repeats.end();
  }
};

// How much the change of pictures at a cut counts against the fit of the repeats, and the most
// it can count (in multiples of the motion).
constexpr double kCutChangeWeight = 0.75;
constexpr double kMostCutChange = 4.0;

enum class WindowKind { kNoEvidence, kMisfit, kFit };

struct Window {
  int32_t firstFrame = 0;
  WindowKind kind = WindowKind::kNoEvidence;
  Label label;
  double motion = 0;  // the third smallest difference: the level of fields that do not repeat
};

// The window of ten fields from video frame f's first field.
Window Classify(const RepeatDifferences& differences, int32_t f,
                const std::vector<Cadence>& cadences) {
  Window window;
  window.firstFrame = f;
  const int64_t first = int64_t{f} * 2;
  std::array<int64_t, bmm::kCadenceFields> fields{};
  std::iota(fields.begin(), fields.end(), first);
  std::partial_sort(fields.begin(), fields.begin() + 3, fields.end(),
                    [&](int64_t a, int64_t b) { return differences[a] < differences[b]; });
  window.motion = differences[fields[2]];
  if (window.motion < kStillDifference ||
      differences[fields[1]] > kRepeatShareOfMotion * window.motion) {
    return window;
  }
  window.kind = WindowKind::kMisfit;
  for (Cadence cadence : cadences) {
    for (int phase = 0; phase < bmm::kCadenceFrames; ++phase) {
      Label label{cadence, phase};
      if (label.Repeats(fields[0]) && label.Repeats(fields[1])) {
        window.kind = WindowKind::kFit;
        window.label = label;
        return window;
      }
    }
  }
  return window;
}

// Windows in a row (no-evidence windows between them do not break it) that fit one label.
struct Run {
  Label label;
  int32_t firstFrame = 0;  // of its first window
  int32_t lastFrame = 0;   // the first frame of its last window
  int windows = 0;
  std::vector<double> motions;

  double Motion() const {
    std::vector<double> sorted = motions;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
  }
};

std::vector<Run> RunsOf(const std::vector<Window>& windows) {
  std::vector<Run> kept;
  std::optional<Run> open;
  auto close = [&] {
    if (!open) return;
    if (open->windows >= kMinimumRunWindows) {
      if (!kept.empty() && kept.back().label == open->label) {
        // The same cadence and phase on both sides of a few windows that disagree.
        kept.back().lastFrame = open->lastFrame;
        kept.back().windows += open->windows;
        kept.back().motions.insert(kept.back().motions.end(), open->motions.begin(),
                                   open->motions.end());
      } else {
        kept.push_back(*open);
      }
    }
    open.reset();
  };
  for (const Window& window : windows) {
    if (window.kind == WindowKind::kNoEvidence) continue;
    if (window.kind == WindowKind::kMisfit) {
      close();
      continue;
    }
    if (open && !(open->label == window.label)) close();
    if (!open) open = Run{window.label, window.firstFrame, window.firstFrame, 0, {}};
    open->lastFrame = window.firstFrame;
    ++open->windows;
    open->motions.push_back(window.motion);
  }
  close();
  return kept;
}

// How badly field i fits a label: a repeat it predicts that differs, or a field it predicts new
// that does not, each measured against the motion of the run.
double Misfit(const RepeatDifferences& differences, int64_t field, const Label& label,
              double motion) {
  double share = differences[field] / motion;
  return label.Repeats(field) ? std::min(1.0, share) : std::max(0.0, 1.0 - share);
}

// The first frame of `after`'s segment: between the last window of `before` and the first of
// `after`, where the fields fit both runs best. The two fields right after a cut are compared
// with fields before it and tell nothing of the new cadence.
int32_t PlaceCut(const RepeatDifferences& differences, int32_t frameCount, const Run& before,
                 const Run& after, int32_t earliest) {
  const int32_t lowest = std::max(earliest, before.lastFrame + 1);
  const int32_t highest = std::min(frameCount - 1, after.firstFrame + bmm::kCadenceFrames - 1);
  const int64_t firstField = int64_t{before.lastFrame} * 2;
  const int64_t endField = std::min<int64_t>(int64_t{frameCount} * 2,
                                             (int64_t{after.firstFrame} + bmm::kCadenceFrames) * 2);
  const double beforeMotion = before.Motion();
  const double afterMotion = after.Motion();
  const double motion = std::max(beforeMotion, afterMotion);
  int32_t best = lowest;
  double bestCost = 0;
  bool first = true;
  for (int32_t cut = lowest; cut <= highest; ++cut) {
    // A cut to other pictures makes both fields after it differ from those before it by more
    // than motion does; where the repeats allow several places, that one is taken.
    const double change =
        std::min(differences[int64_t{cut} * 2], differences[int64_t{cut} * 2 + 1]) / motion;
    double cost = -kCutChangeWeight * std::min(change, kMostCutChange);
    for (int64_t field = firstField; field < endField; ++field) {
      if (field < int64_t{cut} * 2) {
        cost += Misfit(differences, field, before.label, beforeMotion);
      } else if (field >= int64_t{cut} * 2 + 2) {
        cost += Misfit(differences, field, after.label, afterMotion);
      }
    }
    if (first || cost < bestCost) {
      bestCost = cost;
      best = cut;
      first = false;
    }
  }
  return best;
}

double FieldDifference(const LumaFrame& frame, const LumaFrame& earlier, int parity) {
  int64_t sum = 0;
  int64_t count = 0;
  for (int y = parity; y < frame.height; y += 2) {
    const uint16_t* row = frame.Row(y);
    const uint16_t* before = earlier.Row(y);
    for (int x = 0; x < frame.width; ++x) sum += std::abs(int{row[x]} - int{before[x]});
    count += frame.width;
  }
  return count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
}

}  // namespace

CadenceDetection FindCadence(const RepeatDifferences& differences, int32_t frameCount,
                             std::optional<Cadence> only) {
  CadenceDetection detection;
  if (frameCount <= 0 || differences.size() < static_cast<size_t>(frameCount) * 2) {
    return detection;
  }
  std::vector<Cadence> cadences =
      only ? std::vector<Cadence>{*only} : std::vector<Cadence>{Cadence::k32, Cadence::k2332};
  // Windows start at frame 1: frame 0's fields have nothing before them.
  std::vector<Window> windows;
  for (int32_t f = 1; f + bmm::kCadenceFrames <= frameCount; ++f) {
    windows.push_back(Classify(differences, f, cadences));
    if (windows.back().kind != WindowKind::kNoEvidence) ++detection.evidence.evidence;
  }
  detection.evidence.windows = static_cast<int>(windows.size());
  std::vector<Run> runs = RunsOf(windows);
  if (runs.empty()) return detection;

  int32_t segmentStart = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    detection.evidence.agreeing += runs[r].windows;
    int32_t end = r + 1 < runs.size()
                      ? PlaceCut(differences, frameCount, runs[r], runs[r + 1], segmentStart + 1)
                      : frameCount;
    const Label& label = runs[r].label;
    detection.segments.push_back({segmentStart, end - segmentStart, label.cadence,
                                  (segmentStart + label.phaseAtZero) % bmm::kCadenceFrames});
    segmentStart = end;
  }
  return detection;
}

CadenceDetection FindCadenceInEitherOrder(const RepeatDifferences& evenFirstDifferences,
                                          int32_t frameCount, std::optional<Cadence> only,
                                          bool preferEven) {
  // With the odd rows first, each frame's two fields swap places in recording order.
  RepeatDifferences oddFirstDifferences = evenFirstDifferences;
  for (size_t field = 0; field + 1 < oddFirstDifferences.size(); field += 2) {
    std::swap(oddFirstDifferences[field], oddFirstDifferences[field + 1]);
  }
  CadenceDetection even = FindCadence(evenFirstDifferences, frameCount, only);
  CadenceDetection odd = FindCadence(oddFirstDifferences, frameCount, only);
  even.evenFirst = true;
  odd.evenFirst = false;
  if (even.evidence.agreeing != odd.evidence.agreeing) {
    return even.evidence.agreeing > odd.evidence.agreeing ? even : odd;
  }
  return preferEven ? even : odd;
}

bmm::BmmError MeasureRepeatDifferences(bmm::FrameSequence& sequence, bool evenFirst,
                                       RepeatDifferences* differences) {
  const int32_t frames = sequence.VideoFrameCount();
  differences->assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0);
  const bool kept = sequence.KeepsDecodedFrames();
  sequence.KeepDecodedFrames(false);
  bmm::PixelStorage storage(sequence.Width(), sequence.Height());
  LumaFrame earlier;
  bmm::BmmError result = bmm::BmmError::Ok();
  const int firstParity = evenFirst ? 0 : 1;
  for (int32_t f = 0; f < frames; ++f) {
    if (bmm::BmmError error = sequence.ReadFrame(f, &storage); error.Failed()) {
      if (error.text.find(sequence.Path().string()) == std::string::npos) {
        error.text = sequence.Path().string() + ": " + error.text;
      }
      result = error;
      break;
    }
    LumaFrame luma = LumaOf(storage);
    if (f > 0) {
      (*differences)[static_cast<size_t>(f) * 2] = FieldDifference(luma, earlier, firstParity);
      (*differences)[static_cast<size_t>(f) * 2 + 1] =
          FieldDifference(luma, earlier, 1 - firstParity);
    }
    earlier = std::move(luma);
  }
  sequence.KeepDecodedFrames(kept);
  return result;
}

bmm::BmmError DetectCadence(const std::filesystem::path& file, std::optional<Cadence> only,
                            CadenceDetection* detection) {
  *detection = {};
  std::unique_ptr<bmm::FrameSequence> sequence;
  if (bmm::BmmError error = bmm::FrameSequence::Open(file, &sequence); error.Failed()) {
    return error;
  }
  RepeatDifferences differences;
  if (bmm::BmmError error = MeasureRepeatDifferences(*sequence, true, &differences);
      error.Failed()) {
    return error;
  }
  *detection = FindCadenceInEitherOrder(differences, sequence->VideoFrameCount(), only,
                                        DeclaredFieldOrderOf(file) != DeclaredFieldOrder::kOdd);
  return bmm::BmmError::Ok();
}

}  // namespace minihost::analysis

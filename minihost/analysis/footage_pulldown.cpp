/*
 * Keeps a process-wide table of pulldown choices by footage name and turns a choice into cadence
 * segments, then into the film frames a sequence shows. Setting a choice only stores it; the first
 * ResolvedFootagePulldown or ApplyFootagePulldown for that name opens the footage, runs
 * ResolvePulldown and caches the result in the table. One mutex guards the table, while
 * ResolvePulldown and the text conversions work without it.
 */
#include "minihost/analysis/footage_pulldown.h"

#include <map>
#include <mutex>

#include "minihost/analysis/declared_field_order.h"

namespace minihost::analysis {
namespace {

struct Entry {
  PulldownChoice choice;
  // Empty until a resolution succeeds, so a footage that failed to open or read is tried again on
  // the next call.
  std::optional<PulldownResolution> resolved;
};

// Maps are loaded from several threads in a render; the registry is shared by all.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// The caller must hold RegistryLock for as long as it uses the map or a reference into it.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> registry;
  return registry;
}

}  // namespace

// With a phase the text gains one more colon: 3:2 at phase 2 gives "3:2:2", which
// ParsePulldownChoice splits again at the last colon.
std::string PulldownChoiceText(const PulldownChoice& choice) {
  switch (choice.mode) {
    case PulldownMode::kNone: return "none";
    case PulldownMode::kAuto: return "auto";
    case PulldownMode::kCadence: break;
  }
  std::string text = bmm::CadenceName(choice.cadence);
  if (choice.phase) text += ":" + std::to_string(*choice.phase);
  return text;
}

std::optional<PulldownChoice> ParsePulldownChoice(const std::string& text) {
  if (text == "none") return PulldownChoice{};
  if (text == "auto") return PulldownChoice{PulldownMode::kAuto, bmm::Cadence::k32, std::nullopt};
  // A cadence holds colons itself: the phase is a single digit after the last one.
  std::string cadenceText = text;
  std::optional<int> phase;
  // The whole text is tried as a cadence first, or the "2" of a plain "3:2" would be taken for a
  // phase.
  if (!bmm::ParseCadence(text)) {
    size_t colon = text.rfind(':');
    // Exactly one character must follow the colon: "3:2:" and "3:2:12" are both refused.
    if (colon == std::string::npos || colon + 2 != text.size()) return std::nullopt;
    char digit = text[colon + 1];
    if (digit < '0' || digit >= '0' + bmm::kCadenceFrames) return std::nullopt;
    phase = digit - '0';
    cadenceText = text.substr(0, colon);
  }
  std::optional<bmm::Cadence> cadence = bmm::ParseCadence(cadenceText);
  if (!cadence) return std::nullopt;
  return PulldownChoice{PulldownMode::kCadence, *cadence, phase};
}

std::string SegmentsText(const std::vector<bmm::CadenceSegment>& segments) {
  if (segments.empty()) return "none";
  std::string text;
  for (const bmm::CadenceSegment& segment : segments) {
    if (!text.empty()) text += "; ";
    // The last frame is inclusive: a segment starting at 240 with 272 frames reads "240-511".
    text += std::string(bmm::CadenceName(segment.cadence)) + ", phase " +
            std::to_string(segment.phase) + ", frames " + std::to_string(segment.firstFrame) +
            "-" + std::to_string(segment.firstFrame + segment.frameCount - 1);
  }
  return text;
}

bmm::BmmError ResolvePulldown(const PulldownChoice& choice, bmm::FrameSequence& sequence,
                              PulldownResolution* resolution) {
  *resolution = {};
  const int32_t frames = sequence.VideoFrameCount();
  if (choice.mode == PulldownMode::kNone) return bmm::BmmError::Ok();
  // Footage that declares no order counts as even first; only a declared odd order changes that.
  const bool declaredEven = DeclaredFieldOrderOf(sequence.Path()) != DeclaredFieldOrder::kOdd;
  resolution->evenFirst = declaredEven;
  RepeatDifferences differences;
  if (bmm::BmmError error = MeasureRepeatDifferences(sequence, true, &differences);
      error.Failed()) {
    return error;
  }
  // Left empty for kAuto, so the search is not tied to one cadence.
  std::optional<bmm::Cadence> only;
  if (choice.mode == PulldownMode::kCadence) only = choice.cadence;
  resolution->detected = true;
  resolution->detection = FindCadenceInEitherOrder(differences, frames, only, declaredEven);
  // The field order the repeats follow is the footage's own, whatever its file declares.
  if (resolution->detection.Found()) resolution->evenFirst = resolution->detection.evenFirst;
  // A given phase overrides the segments found, with one segment over the whole footage; detection
  // has still supplied the field order.
  if (choice.mode == PulldownMode::kCadence && choice.phase) {
    resolution->segments.push_back({0, frames, choice.cadence, *choice.phase});
  } else {
    resolution->segments = resolution->detection.segments;
    // Only a named cadence falls back to phase 0. With kAuto the segments stay empty and the video
    // frames are shown unchanged.
    if (resolution->segments.empty() && choice.mode == PulldownMode::kCadence) {
      resolution->segments.push_back({0, frames, choice.cadence, 0});
    }
  }
  return bmm::BmmError::Ok();
}

void SetFootagePulldown(const std::string& name, const PulldownChoice& choice) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  // Replaces the whole entry, so the cached resolution goes even when the same choice is set
  // again.
  Registry()[name] = Entry{choice, std::nullopt};
}

std::optional<PulldownChoice> FootagePulldown(const std::string& name) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  auto found = Registry().find(name);
  if (found == Registry().end()) return std::nullopt;
  return found->second.choice;
}

void ForgetFootagePulldowns() {
  std::lock_guard<std::mutex> hold(RegistryLock());
  Registry().clear();
}

// An empty answer has two meanings, told apart by *error: Ok means no pulldown applies, a failure
// means the footage could not be opened or studied.
std::optional<PulldownResolution> ResolvedFootagePulldown(const std::string& name,
                                                          bmm::BmmError* error) {
  *error = bmm::BmmError::Ok();
  // Held while detection reads the footage, so that a footage is studied once however many
  // threads load it at once.
  std::lock_guard<std::mutex> hold(RegistryLock());
  auto found = Registry().find(name);
  if (found == Registry().end() || found->second.choice.mode == PulldownMode::kNone) {
    return std::nullopt;
  }
  Entry& entry = found->second;
  if (!entry.resolved) {
    std::unique_ptr<bmm::FrameSequence> sequence;
    if (*error = bmm::FrameSequence::Open(name, &sequence); error->Failed()) return std::nullopt;
    PulldownResolution resolution;
    if (*error = ResolvePulldown(entry.choice, *sequence, &resolution); error->Failed()) {
      return std::nullopt;
    }
    entry.resolved = std::move(resolution);
  }
  return entry.resolved;
}

bmm::BmmError ApplyFootagePulldown(const std::string& name, bmm::FrameSequence* sequence) {
  bmm::BmmError error;
  std::optional<PulldownResolution> resolution = ResolvedFootagePulldown(name, &error);
  // Returns the failure if resolving failed, else Ok with the sequence untouched.
  if (!resolution || resolution->segments.empty()) return error;
  // Segments resolved for a footage of another length (the file changed since) are not used.
  const bmm::CadenceSegment& last = resolution->segments.back();
  // The last segment must end exactly at the clip's end: 240 + 272 fits 512 video frames, and any
  // other count is an error that leaves the sequence as it was.
  if (last.firstFrame + last.frameCount != sequence->VideoFrameCount()) {
    return bmm::FileError(kBmmBadFile, name,
                          "its frame count changed since its pulldown was found");
  }
  std::vector<bmm::FilmFrame> film = bmm::FilmFramesOf(resolution->segments);
  if (film.empty()) return error;
  sequence->ShowFilmFrames(std::move(film), resolution->evenFirst);
  return error;
}

}  // namespace minihost::analysis

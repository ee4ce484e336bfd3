#include "minihost/analysis/field_order_detection.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "minihost/analysis/row_evidence.h"
#include "minihost/process/task_pool.h"

namespace minihost::analysis {
namespace {

// Evidence below this mean per pixel (16-bit units) is no evidence: about one pixel in ten
// thousand standing out by a third of full range.
constexpr double kEvidenceFloor = 2.0;
// An order vote needs its evidence to exceed the other order's by this factor ...
constexpr double kOrderRatio = 1.1;
// ... and the difference between the orders to exceed the progressive evidence: in interlaced
// footage the frames as stored comb as much as the neighbouring weave, so the progressive
// evidence stays below the difference (at most about 0.7 of it in the clips measured); in
// progressive footage whose content moves unevenly, one order can gain over the other too, but
// the progressive evidence there is several times the difference (5 in the clips measured), as
// it is for a cut or a flash between progressive frames.
constexpr double kOrderOverProgressive = 1.0;
// A progressive vote needs its evidence to exceed the difference between the orders by this
// factor.
constexpr double kProgressiveOverOrder = 2.0;

FieldOrderEvidence Count(const std::vector<PairVote>& votes) {
  FieldOrderEvidence evidence;
  evidence.pairs = static_cast<int>(votes.size());
  for (PairVote vote : votes) {
    switch (vote) {
      case PairVote::kEven: ++evidence.even; break;
      case PairVote::kOdd: ++evidence.odd; break;
      case PairVote::kProgressive: ++evidence.progressive; break;
      case PairVote::kNone: ++evidence.none; break;
    }
  }
  return evidence;
}

bmm::BmmError ReadLuma(bmm::FrameSequence& sequence, int32_t frame, bmm::PixelStorage* storage,
                       LumaFrame* luma) {
  if (bmm::BmmError error = sequence.ReadFrame(frame, storage); error.Failed()) {
    if (error.text.find(sequence.Path().string()) == std::string::npos) {
      error.text = sequence.Path().string() + ": " + error.text;
    }
    return error;
  }
  *luma = LumaOf(*storage);
  return bmm::BmmError::Ok();
}

// Votes on the pairs starting at starts[begin, end), reading them through sequence: a frame
// shared by consecutive pairs is read once.
bmm::BmmError VoteOnPairs(bmm::FrameSequence& sequence, const std::vector<int32_t>& starts,
                          int64_t begin, int64_t end, std::vector<PairVote>* votes) {
  bmm::PixelStorage storage(sequence.Width(), sequence.Height());
  LumaFrame first;
  LumaFrame second;
  int32_t secondFrame = -1;
  for (int64_t i = begin; i < end; ++i) {
    const int32_t start = starts[i];
    if (start == secondFrame) {
      first = std::move(second);
    } else {
      if (bmm::BmmError error = ReadLuma(sequence, start, &storage, &first); error.Failed()) {
        return error;
      }
    }
    if (bmm::BmmError error = ReadLuma(sequence, start + 1, &storage, &second); error.Failed()) {
      return error;
    }
    secondFrame = start + 1;
    (*votes)[i] = VoteOf(MeasurePair(first, second));
  }
  return bmm::BmmError::Ok();
}

// Votes on the pairs starting at starts (consecutive frames), reading each frame once: the
// frames on `pieces` threads, each of which opens the clip again, then the pairs.
bmm::BmmError VoteOnSharedFrames(bmm::FrameSequence& sequence, const std::vector<int32_t>& starts,
                                 int64_t pieces, bool keepFrames, std::vector<PairVote>* votes) {
  if (starts.empty()) return bmm::BmmError::Ok();
  const int32_t first = starts.front();
  const int64_t count = int64_t{starts.back()} + 2 - first;
  std::vector<LumaFrame> frames(static_cast<size_t>(count));
  const int64_t grain = (count + pieces - 1) / pieces;
  std::vector<bmm::BmmError> failures(static_cast<size_t>((count + grain - 1) / grain));
  TaskPool pool(static_cast<int>(pieces) - 1);
  ParallelFor(&pool, count, grain, [&](int64_t begin, int64_t end) {
    bmm::BmmError& failure = failures[static_cast<size_t>(begin / grain)];
    std::unique_ptr<bmm::FrameSequence> own;
    failure = bmm::FrameSequence::Open(sequence.Path(), &own);
    if (failure.Failed()) return;
    // A frame kept is handed over to the cache once measured, not copied into it.
    own->KeepDecodedFrames(false);
    bmm::PixelStorage storage;
    for (int64_t i = begin; i < end && !failure.Failed(); ++i) {
      if (storage.PixelCount() == 0) storage = bmm::PixelStorage(own->Width(), own->Height());
      const auto frame = static_cast<int32_t>(first + i);
      failure = ReadLuma(*own, frame, &storage, &frames[static_cast<size_t>(i)]);
      if (keepFrames && !failure.Failed()) own->KeepReadFrame(frame, &storage);
    }
  });
  for (const bmm::BmmError& failure : failures) {
    if (failure.Failed()) return failure;
  }
  ParallelFor(&pool, static_cast<int64_t>(starts.size()), 1, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      const size_t at = static_cast<size_t>(starts[static_cast<size_t>(i)] - first);
      (*votes)[static_cast<size_t>(i)] = VoteOf(MeasurePair(frames[at], frames[at + 1]));
    }
  });
  return bmm::BmmError::Ok();
}

// Marks the frames of the pairs the cache holds as used, last first, so that the first frames
// are the most recently used and the last to give way when the cache's budget shrinks. A frame
// the cache no longer holds is left alone.
void MakeFirstFramesRecent(bmm::FrameSequence& sequence, const std::vector<int32_t>& starts) {
  std::vector<int32_t> frames;
  for (int32_t start : starts) {
    if (frames.empty() || frames.back() != start) frames.push_back(start);
    frames.push_back(start + 1);
  }
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    sequence.MarkDecodedRecent(*frame);
  }
}

}  // namespace

LumaFrame LumaOf(const bmm::PixelStorage& frame) {
  LumaFrame luma;
  luma.width = frame.Width();
  luma.height = frame.Height();
  luma.values.resize(frame.PixelCount());
  LumaRow(frame.Data(), frame.PixelCount(), luma.values.data());
  return luma;
}

PairEvidence MeasurePair(const LumaFrame& first, const LumaFrame& second) {
  PairEvidence evidence;
  if (first.width != second.width || first.height != second.height) return evidence;
  uint64_t evenFirst = 0;
  uint64_t oddFirst = 0;
  uint64_t progressive = 0;
  uint64_t measured = 0;
  const auto rowsAround = [](const LumaFrame& frame, int y) {
    return RowWithNeighbours{frame.Row(y - 1), frame.Row(y), frame.Row(y + 1)};
  };
  for (int y = 1; y + 1 < first.height; ++y) {
    const RowSums sums = MeasureRow(rowsAround(first, y), rowsAround(second, y), first.width);
    // On an odd row the first frame's row is O(n), set between the rows of E(n+1): the weave
    // of even-first footage's neighbours. On an even row it is E(n), set between the rows of
    // O(n+1): the weave of odd-first footage's neighbours.
    const bool oddRow = y % 2 == 1;
    evenFirst += oddRow ? sums.centreFirstFits : sums.centreSecondFits;
    oddFirst += oddRow ? sums.centreSecondFits : sums.centreFirstFits;
    progressive += sums.progressive;
    measured += static_cast<uint64_t>(first.width);
  }
  if (measured == 0) return evidence;
  const double pixels = static_cast<double>(measured);
  evidence.evenFirst = static_cast<double>(evenFirst) / pixels;
  evidence.oddFirst = static_cast<double>(oddFirst) / pixels;
  evidence.progressive = static_cast<double>(progressive) / pixels;
  return evidence;
}

PairVote VoteOf(const PairEvidence& evidence) {
  const double winner = std::max(evidence.evenFirst, evidence.oddFirst);
  const double loser = std::min(evidence.evenFirst, evidence.oddFirst);
  const double difference = winner - loser;
  if (winner >= kEvidenceFloor && winner > loser * kOrderRatio &&
      difference > evidence.progressive * kOrderOverProgressive) {
    return evidence.evenFirst > evidence.oddFirst ? PairVote::kEven : PairVote::kOdd;
  }
  if (evidence.progressive >= kEvidenceFloor &&
      evidence.progressive > difference * kProgressiveOverOrder) {
    return PairVote::kProgressive;
  }
  return PairVote::kNone;
}

FieldOrderDetection Decide(const std::vector<PairVote>& votes) {
  FieldOrderDetection detection;
  detection.evidence = Count(votes);
  const FieldOrderEvidence& e = detection.evidence;
  const int withEvidence = e.even + e.odd + e.progressive;
  if (withEvidence == 0) return detection;
  const std::pair<int, DetectedFieldOrder> candidates[] = {
      {e.even, DetectedFieldOrder::kEven},
      {e.odd, DetectedFieldOrder::kOdd},
      {e.progressive, DetectedFieldOrder::kProgressive}};
  const auto& [votesFor, order] = *std::max_element(
      std::begin(candidates), std::end(candidates),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  detection.confidence = static_cast<double>(votesFor) / withEvidence;
  if (votesFor >= kMinimumVerdictVotes && detection.confidence >= kVerdictAgreement) {
    detection.order = order;
  }
  return detection;
}

std::vector<int32_t> ChoosePairStarts(int32_t frameCount, int maxFrames) {
  std::vector<int32_t> starts;
  if (frameCount < 2 || maxFrames < 2) return starts;
  if (frameCount <= maxFrames) {
    for (int32_t f = 0; f + 1 < frameCount; ++f) starts.push_back(f);
    return starts;
  }
  const int64_t pairs = maxFrames / 2;
  if (pairs == 1) return {0};
  // With more frames than maxFrames the starts lie more than two frames apart, so no two pairs
  // share a frame and the last pair ends on the clip's last frame.
  const int64_t span = int64_t{frameCount} - 2;
  for (int64_t i = 0; i < pairs; ++i) starts.push_back(static_cast<int32_t>(i * span / (pairs - 1)));
  return starts;
}

std::vector<int32_t> ConsecutivePairStarts(int32_t frameCount, int maxFrames) {
  std::vector<int32_t> starts;
  const int64_t frames = std::min<int64_t>(frameCount, maxFrames);
  for (int32_t f = 0; f + 1 < frames; ++f) starts.push_back(f);
  return starts;
}

bmm::BmmError DetectFieldOrder(bmm::FrameSequence& sequence, const DetectionOptions& options,
                               FieldOrderDetection* detection) {
  *detection = {};
  // A movie is read from its start, in order: a frame far into a movie of long groups of
  // pictures costs every frame from the key frame before it, so frames spread over such a movie
  // can cost the decoding of all of it. In order, the cost is the frames read and no more.
  const std::vector<int32_t> starts =
      sequence.HoldsMovie() || options.fromStart
          ? ConsecutivePairStarts(sequence.FrameCount(), options.maxFrames)
          : ChoosePairStarts(sequence.FrameCount(), options.maxFrames);
  const int64_t pairs = static_cast<int64_t>(starts.size());
  std::vector<PairVote> votes(starts.size());
  // A movie's frames are converted to RGB by the scan they are read with, which is what the
  // study is finding out: the render reads them with the scan found, under another key, so
  // frames kept from here would hold the cache's memory for the render's length unread.
  const bool keepFrames = options.keepFrames && !sequence.HoldsMovie();
  const int64_t pieces = sequence.HoldsMovie()
                             ? 1
                             : std::clamp<int64_t>(std::min(options.threads, kMostDetectionThreads),
                                                   1, std::max<int64_t>(pairs, 1));
  if (pieces <= 1) {
    const bool kept = sequence.KeepsDecodedFrames();
    sequence.KeepDecodedFrames(keepFrames);
    bmm::BmmError error = VoteOnPairs(sequence, starts, 0, pairs, &votes);
    sequence.KeepDecodedFrames(kept);
    if (error.Failed()) return error;
  } else if (options.fromStart) {
    // Consecutive pairs share every frame but the first and last: the frames are read once
    // each, side by side, and the pairs compared after.
    if (bmm::BmmError error = VoteOnSharedFrames(sequence, starts, pieces, keepFrames,
                                                 &votes);
        error.Failed()) {
      return error;
    }
  } else {
    // Each piece opens the clip again, as a sequence's reader serves one thread; pieces are
    // runs of consecutive pairs, so only a frame shared across a piece's edge is read twice.
    const int64_t grain = (pairs + pieces - 1) / pieces;
    std::vector<bmm::BmmError> failures(static_cast<size_t>(pieces));
    TaskPool pool(static_cast<int>(pieces) - 1);
    ParallelFor(&pool, pairs, grain, [&](int64_t begin, int64_t end) {
      const size_t piece = static_cast<size_t>(begin / grain);
      std::unique_ptr<bmm::FrameSequence> own;
      failures[piece] = bmm::FrameSequence::Open(sequence.Path(), &own);
      if (!failures[piece].Failed()) {
        own->KeepDecodedFrames(keepFrames);
        failures[piece] = VoteOnPairs(*own, starts, begin, end, &votes);
      }
    });
    for (size_t piece = 0; piece < failures.size(); ++piece) {
      if (failures[piece].Failed()) return failures[piece];
    }
  }
  if (keepFrames) MakeFirstFramesRecent(sequence, starts);
  *detection = Decide(votes);
  // The distinct frames the pairs compare.
  int framesRead = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    framesRead += i > 0 && starts[i] == starts[i - 1] + 1 ? 1 : 2;
  }
  detection->evidence.framesRead = framesRead;
  return bmm::BmmError::Ok();
}

bmm::BmmError DetectFieldOrder(const std::filesystem::path& file, const DetectionOptions& options,
                               FieldOrderDetection* detection) {
  *detection = {};
  std::unique_ptr<bmm::FrameSequence> sequence;
  if (bmm::BmmError error = bmm::FrameSequence::Open(file, &sequence); error.Failed()) {
    return error;
  }
  return DetectFieldOrder(*sequence, options, detection);
}

}  // namespace minihost::analysis

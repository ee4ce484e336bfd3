#include "minihost/analysis/field_order_detection.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace minihost::analysis {
namespace {

// Luma weights in 1/256: 0.30 red, 0.59 green, 0.11 blue, summing to 256 so that white stays
// 65535 and the sum of a 16-bit pixel fits 32 bits.
constexpr uint32_t kRedWeight = 77;
constexpr uint32_t kGreenWeight = 150;
constexpr uint32_t kBlueWeight = 29;
constexpr int kWeightShift = 8;

// Differences up to three 8-bit levels are noise (grain, compression, dithering): combing
// counts only what stands out further.
constexpr int32_t kNoiseLevel = 3 * 257;
// A trial frame must comb by at least this mean per odd-row pixel (16-bit units) for a pair to
// show motion at all: about one pixel in ten thousand standing out by a third of full range.
constexpr double kMotionFloor = 2.0;
// An order vote needs the trial frames to differ by this factor: neighbours one field apart
// comb clearly less than fields three fields apart.
constexpr double kOrderRatio = 1.5;
// ... and the frames' own combing (their fields are neighbours too) must come to at least this
// share of the neighbours' combing; frames that hardly comb within themselves are progressive
// frames whose cross-frame weaves differ for another reason (a cut, a flash).
constexpr double kOwnShareOfNeighbours = 0.5;
// A progressive vote needs both trial frames to comb this many times more than the frames
// themselves.
constexpr double kProgressiveRatio = 2.0;

// How far an odd-row value stands outside the range of the even-row values above and below,
// beyond noise.
inline int32_t Excess(int32_t centre, int32_t above, int32_t below) {
  const int32_t low = std::min(above, below);
  const int32_t high = std::max(above, below);
  const int32_t outside = centre > high ? centre - high : (centre < low ? low - centre : 0);
  return outside > kNoiseLevel ? outside - kNoiseLevel : 0;
}

// The mean combing of the frame woven from the even rows of evenSource and the odd rows of
// oddSource. Every odd row with an even row on both sides is measured.
double Combing(const LumaFrame& evenSource, const LumaFrame& oddSource) {
  const int width = evenSource.width;
  uint64_t total = 0;
  uint64_t measured = 0;
  for (int y = 1; y + 1 < evenSource.height; y += 2) {
    const uint16_t* above = evenSource.Row(y - 1);
    const uint16_t* centre = oddSource.Row(y);
    const uint16_t* below = evenSource.Row(y + 1);
    uint64_t row = 0;  // at most 65535 per pixel: a row of any allowed width fits
    for (int x = 0; x < width; ++x) {
      row += static_cast<uint32_t>(Excess(centre[x], above[x], below[x]));
    }
    total += row;
    measured += static_cast<uint64_t>(width);
  }
  return measured == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(measured);
}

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

}  // namespace

LumaFrame LumaOf(const bmm::PixelStorage& frame) {
  LumaFrame luma;
  luma.width = frame.Width();
  luma.height = frame.Height();
  luma.values.resize(frame.PixelCount());
  const BMM_Color_64* in = frame.Data();
  for (size_t i = 0, n = frame.PixelCount(); i < n; ++i) {
    const uint32_t sum = kRedWeight * in[i].r + kGreenWeight * in[i].g + kBlueWeight * in[i].b;
    luma.values[i] = static_cast<uint16_t>(sum >> kWeightShift);
  }
  return luma;
}

PairCombing MeasurePair(const LumaFrame& first, const LumaFrame& second) {
  PairCombing combing;
  if (first.width != second.width || first.height != second.height) return combing;
  combing.ownFirst = Combing(first, first);
  combing.ownSecond = Combing(second, second);
  combing.neighboursIfEven = Combing(second, first);
  combing.neighboursIfOdd = Combing(first, second);
  return combing;
}

PairVote VoteOf(const PairCombing& combing) {
  const double ifEven = combing.neighboursIfEven;
  const double ifOdd = combing.neighboursIfOdd;
  const double low = std::min(ifEven, ifOdd);
  const double high = std::max(ifEven, ifOdd);
  const double own = (combing.ownFirst + combing.ownSecond) / 2;
  if (high < kMotionFloor) return PairVote::kNone;
  if (high > low * kOrderRatio) {
    if (own < low * kOwnShareOfNeighbours) return PairVote::kNone;
    return ifEven < ifOdd ? PairVote::kEven : PairVote::kOdd;
  }
  if (low >= kMotionFloor && low >= own * kProgressiveRatio) return PairVote::kProgressive;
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

bmm::BmmError DetectFieldOrder(bmm::FrameSequence& sequence, const DetectionOptions& options,
                               FieldOrderDetection* detection) {
  *detection = {};
  const std::vector<int32_t> starts = ChoosePairStarts(sequence.FrameCount(), options.maxFrames);
  bmm::PixelStorage storage(sequence.Width(), sequence.Height());
  LumaFrame first;
  LumaFrame second;
  int32_t secondFrame = -1;
  int framesRead = 0;
  std::vector<PairVote> votes;
  for (int32_t start : starts) {
    if (start == secondFrame) {
      first = std::move(second);
    } else {
      if (bmm::BmmError error = ReadLuma(sequence, start, &storage, &first); error.Failed()) {
        return error;
      }
      ++framesRead;
    }
    if (bmm::BmmError error = ReadLuma(sequence, start + 1, &storage, &second); error.Failed()) {
      return error;
    }
    ++framesRead;
    secondFrame = start + 1;
    votes.push_back(VoteOf(MeasurePair(first, second)));
  }
  *detection = Decide(votes);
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

// Detection of the field order from the pixels of interlaced footage.
//
// A frame of interlaced footage weaves two fields recorded half a frame apart. Take two
// consecutive frames n and n+1 and their four fields E(n), O(n), E(n+1), O(n+1) (E the even
// rows, O the odd rows). If the even field comes first, the fields follow in time as E(n), O(n),
// E(n+1), O(n+1): O(n) and E(n+1) are neighbours in time, while E(n) and O(n+1) lie three fields
// apart. If the odd field comes first, the order is O(n), E(n), O(n+1), E(n+1), and the roles
// swap. Weaving the two cross-frame pairs into trial frames and measuring how much each combs
// (odd rows that stand outside the range of the even rows around them, as moving edges do when
// woven from two times) tells which pair are neighbours: the one that combs less. Progressive
// footage combs equally in both trial frames and hardly within its own frames; footage without
// motion does not comb at all and carries no evidence.
//
// Each pair of frames votes; the clip is judged only when the votes are clear.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "minihost/analysis/field_order.h"
#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost::analysis {

// The brightness of one frame, one 16-bit value per pixel, rows from the top.
struct LumaFrame {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> values;

  const uint16_t* Row(int y) const { return values.data() + static_cast<size_t>(y) * width; }
};

// A weighted sum of red, green and blue close to video luma, exact in integers.
LumaFrame LumaOf(const bmm::PixelStorage& frame);

// How much four weaves of two consecutive frames comb, as a mean per odd-row pixel in 16-bit
// units (only what stands out by more than noise counts).
struct PairCombing {
  double ownFirst = 0;            // frame n as stored: E(n) with O(n)
  double ownSecond = 0;           // frame n+1 as stored: E(n+1) with O(n+1)
  double neighboursIfEven = 0;    // O(n) woven with E(n+1): neighbours when even comes first
  double neighboursIfOdd = 0;     // E(n) woven with O(n+1): neighbours when odd comes first
};

// Both frames must have the same size; frames with fewer than three rows measure 0.
PairCombing MeasurePair(const LumaFrame& first, const LumaFrame& second);

enum class PairVote { kEven, kOdd, kProgressive, kNone };

// The vote of one pair of frames: an order when one trial frame combs clearly less than the
// other and the frames' own combing agrees with it; progressive when both trial frames comb
// alike and clearly more than the frames themselves; none otherwise (no motion, or unclear).
PairVote VoteOf(const PairCombing& combing);

struct FieldOrderEvidence {
  int framesRead = 0;
  int pairs = 0;  // pairs of consecutive frames compared
  int even = 0;
  int odd = 0;
  int progressive = 0;
  int none = 0;  // pairs that gave no evidence
};

struct FieldOrderDetection {
  DetectedFieldOrder order = DetectedFieldOrder::kUndecided;
  FieldOrderEvidence evidence;
  // The share of the pairs with evidence that voted for the winning verdict, 0 to 1; 0 when no
  // pair gave evidence.
  double confidence = 0;
};

// The least number of pairs that must vote for a verdict, and the share of the pairs with
// evidence that they must hold.
constexpr int kMinimumVerdictVotes = 3;
constexpr double kVerdictAgreement = 0.75;

// Counts the votes and decides: the verdict with at least kMinimumVerdictVotes votes and
// kVerdictAgreement of the votes with evidence; undecided otherwise.
FieldOrderDetection Decide(const std::vector<PairVote>& votes);

// The default bound on the frames a detection reads.
constexpr int kDefaultDetectionFrames = 30;

// The first frames of the pairs to compare in a clip of frameCount frames, reading at most
// maxFrames frames: every consecutive pair when the clip has no more frames than that, else
// maxFrames / 2 pairs spread evenly from the start to the end of the clip.
std::vector<int32_t> ChoosePairStarts(int32_t frameCount, int maxFrames);

struct DetectionOptions {
  int maxFrames = kDefaultDetectionFrames;  // at least 2 for any pair to be compared
};

// Reads the chosen frames of sequence through the bitmap manager's reader and detects the
// order. A frame that cannot be read is the answer's failure (naming the file).
bmm::BmmError DetectFieldOrder(bmm::FrameSequence& sequence, const DetectionOptions& options,
                               FieldOrderDetection* detection);

// Opens file (an image, a movie or an image list) and detects its order.
bmm::BmmError DetectFieldOrder(const std::filesystem::path& file, const DetectionOptions& options,
                               FieldOrderDetection* detection);

}  // namespace minihost::analysis

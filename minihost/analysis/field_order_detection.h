// Detection of the field order from the pixels of interlaced footage.
//
// A frame of interlaced footage weaves two fields recorded half a frame apart. Take two
// consecutive frames n and n+1 and their four fields E(n), O(n), E(n+1), O(n+1) (E the even
// rows, O the odd rows). If the even field comes first, the fields follow in time as E(n), O(n),
// E(n+1), O(n+1): O(n) and E(n+1) are neighbours in time, while E(n) and O(n+1) lie three fields
// apart. If the odd field comes first, the order is O(n), E(n), O(n+1), E(n+1), and the roles
// swap. Weaving each cross-frame pair and measuring, pixel by pixel, how much it combs (a row
// that stands outside the range of the rows of the other field above and below it, as moving
// edges do when two times are woven) tells which pair are neighbours: the one that combs less.
// Comparing the two weaves at each pixel cancels what does not move, however detailed, since it
// combs the same in both. Progressive footage combs alike in both weaves and more there than in
// its own frames; footage without motion does not differ at all and carries no evidence.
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

// The evidence of two consecutive frames, each a mean per measured pixel in 16-bit units of
// combing beyond noise. Every row with a row above and below is measured: the odd rows against
// the even rows around them and the even rows against the odd rows.
struct PairEvidence {
  double evenFirst = 0;    // where the weave O(n), E(n+1) combs less than E(n), O(n+1): by how much
  double oddFirst = 0;     // where E(n), O(n+1) combs less than O(n), E(n+1): by how much
  double progressive = 0;  // where both weaves comb more than both frames as stored: by how much
};

// Both frames must have the same size; frames with fewer than three rows measure 0.
PairEvidence MeasurePair(const LumaFrame& first, const LumaFrame& second);

enum class PairVote { kEven, kOdd, kProgressive, kNone };

// The vote of one pair of frames: an order when the evidence for it clearly exceeds the
// evidence for the other order and the evidence of progressive frames; progressive when that
// evidence clearly exceeds the difference between the orders; none otherwise (no motion, or
// nothing clear).
PairVote VoteOf(const PairEvidence& evidence);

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

// The first frames of every consecutive pair among the first min(frameCount, maxFrames)
// frames: what a movie is studied by, read in order from its start.
std::vector<int32_t> ConsecutivePairStarts(int32_t frameCount, int maxFrames);

// More threads would hold more decoded frames at once than the detection gains from them.
constexpr int kMostDetectionThreads = 8;

struct DetectionOptions {
  int maxFrames = kDefaultDetectionFrames;  // at least 2 for any pair to be compared
  // Threads that read and compare frames, at most kMostDetectionThreads; 1 does everything on
  // the calling thread. Any number gives the same verdict and votes. A movie is always read on
  // one thread, in order.
  int threads = 1;
  // Whether the pairs are the first frames in order (ConsecutivePairStarts), as for a movie,
  // rather than spread over the clip: the frames a render from the start decodes first.
  bool fromStart = false;
  // Whether the frames read stay in the decoded-frame cache, the first frame most recently
  // used, so that a render that reads them next takes them from there instead of decoding
  // them again.
  bool keepFrames = false;
};

// Reads the chosen frames of sequence through the bitmap manager's reader and detects the
// order: for an image list or image, ChoosePairStarts (ConsecutivePairStarts fromStart); for
// a movie, ConsecutivePairStarts. A frame that cannot be read is the answer's failure (naming the file). The frames it
// decodes are not kept in the decoded-frame cache.
bmm::BmmError DetectFieldOrder(bmm::FrameSequence& sequence, const DetectionOptions& options,
                               FieldOrderDetection* detection);

// Opens file (an image, a movie or an image list) and detects its order.
bmm::BmmError DetectFieldOrder(const std::filesystem::path& file, const DetectionOptions& options,
                               FieldOrderDetection* detection);

}  // namespace minihost::analysis

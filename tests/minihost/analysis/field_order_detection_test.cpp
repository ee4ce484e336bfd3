/*
 * Checks how the field order is found from pixels alone, both from end to end and step by step.
 * The end-to-end tests write clips with a known weave, run the detection on them and look at the
 * verdict, the vote counts, the errors and what stays in the frame cache. The later tests take the
 * steps separately: choosing which frame pairs to compare, measuring a pair, turning the measure
 * into a vote and turning votes into a verdict. The frame cache is shared by the whole process, so
 * a test that looks at it must first note its content or empty it, and must leave the default
 * budget behind.
 */
#include "minihost/analysis/field_order_detection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/frame_sequence.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::analysis::ChoosePairStarts;
using minihost::analysis::Decide;
using minihost::analysis::DetectedFieldOrder;
using minihost::analysis::DetectFieldOrder;
using minihost::analysis::FieldOrderDetection;
using minihost::analysis::FieldOrderName;
using minihost::analysis::LumaFrame;
using minihost::analysis::MeasurePair;
using minihost::analysis::PairVote;
using minihost::analysis::VoteOf;
using testing_support::ClipShape;
using testing_support::ClipWeave;
using testing_support::TempDir;

// There is no default label, so compilers that check enum switches can point out a weave without a
// name; the last return is only for values outside the enum.
const char* WeaveName(ClipWeave weave) {
  switch (weave) {
    case ClipWeave::kEvenFirst: return "even first";
    case ClipWeave::kOddFirst: return "odd first";
    case ClipWeave::kProgressive: return "progressive";
    case ClipWeave::kStill: return "still";
  }
  return "?";
}

// Luma of frame n of a clip, made directly from the pattern.
LumaFrame ClipLuma(ClipWeave weave, int frame, int width, int height) {
  LumaFrame luma;
  luma.width = width;
  luma.height = height;
  // Rows are the outer loop, so the sample at x, y lands at index y * width + x. The still-detail
  // test below overwrites samples by that index.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      luma.values.push_back(static_cast<uint16_t>(
          testing_support::ClipPixel(weave, frame, x, y, 16)[0]));
    }
  }
  return luma;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only. The shape lists width, height, number of frames and bits per channel.
struct ClipCase {
  const char* name;
  ClipWeave weave;
  ClipShape shape;
  DetectedFieldOrder expected;
};

// Footage written as image files and read back through the bitmap manager's reader.
class DetectionOfWrittenClips : public testing::TestWithParam<ClipCase> {};

TEST_P(DetectionOfWrittenClips, GivesTheExpectedVerdict) {
  const ClipCase& c = GetParam();
  TempDir dir;
  std::string list = testing_support::WriteInterlacedClip(dir.Path() / "clip", c.shape, c.weave);
  // Earlier tests may have left frames in the shared cache, so the check below compares with this
  // count rather than with zero.
  const size_t heldBefore = minihost::bmm::FrameCache().HeldFrames();
  FieldOrderDetection detection;
  ASSERT_FALSE(DetectFieldOrder(list, {}, &detection).Failed());
  // Frames read and compared on several threads give the same detection.
  FieldOrderDetection threaded;
  ASSERT_FALSE(DetectFieldOrder(list, {.threads = 3}, &threaded).Failed());
  // The sampled frames are not kept for showing.
  EXPECT_EQ(minihost::bmm::FrameCache().HeldFrames(), heldBefore);
  EXPECT_EQ(threaded.order, detection.order);
  // Exact equality is meant, though this is a floating-point value: it may depend on the votes but
  // not on the order in which threads finish.
  EXPECT_EQ(threaded.confidence, detection.confidence);
  EXPECT_EQ(threaded.evidence.framesRead, detection.evidence.framesRead);
  EXPECT_EQ(threaded.evidence.even, detection.evidence.even);
  EXPECT_EQ(threaded.evidence.odd, detection.evidence.odd);
  EXPECT_EQ(threaded.evidence.progressive, detection.evidence.progressive);
  EXPECT_EQ(threaded.evidence.none, detection.evidence.none);
  EXPECT_EQ(FieldOrderName(detection.order), std::string(FieldOrderName(c.expected)))
      << WeaveName(c.weave) << ": votes even " << detection.evidence.even << ", odd "
      << detection.evidence.odd << ", progressive " << detection.evidence.progressive
      << ", none " << detection.evidence.none;
  // A clip of one frame has no pair to compare and reads nothing.
  EXPECT_EQ(detection.evidence.framesRead, c.shape.frames > 1 ? c.shape.frames : 0);
  // Every neighbouring pair is counted, also those without evidence: the two-row clip has 8 frames
  // and 7 pairs although it stays undecided. One frame gives 1 - 1 = 0 pairs.
  EXPECT_EQ(detection.evidence.pairs, c.shape.frames - 1);
}

// Each woven format appears with both orders, so a detector that leans to one side fails in half
// of them. The remaining cases are those that must end progressive or undecided.
INSTANTIATE_TEST_SUITE_P(
    Clips, DetectionOfWrittenClips,
    testing::Values(
        ClipCase{"EvenFirst8Bit", ClipWeave::kEvenFirst, {64, 48, 12, 8}, DetectedFieldOrder::kEven},
        ClipCase{"OddFirst8Bit", ClipWeave::kOddFirst, {64, 48, 12, 8}, DetectedFieldOrder::kOdd},
        ClipCase{"EvenFirst16Bit", ClipWeave::kEvenFirst, {64, 48, 8, 16},
                 DetectedFieldOrder::kEven},
        ClipCase{"OddFirst16Bit", ClipWeave::kOddFirst, {64, 48, 8, 16}, DetectedFieldOrder::kOdd},
        ClipCase{"EvenFirstOddHeight", ClipWeave::kEvenFirst, {64, 47, 10, 8},
                 DetectedFieldOrder::kEven},
        ClipCase{"OddFirstOddHeight", ClipWeave::kOddFirst, {64, 47, 10, 16},
                 DetectedFieldOrder::kOdd},
        ClipCase{"Progressive", ClipWeave::kProgressive, {64, 48, 12, 8},
                 DetectedFieldOrder::kProgressive},
        ClipCase{"Still", ClipWeave::kStill, {64, 48, 12, 8}, DetectedFieldOrder::kUndecided},
        // Two frames make one pair, one vote: too little to decide.
        ClipCase{"TwoFrames", ClipWeave::kEvenFirst, {64, 48, 2, 8},
                 DetectedFieldOrder::kUndecided},
        ClipCase{"OneFrame", ClipWeave::kOddFirst, {64, 48, 1, 8}, DetectedFieldOrder::kUndecided},
        // Two rows leave no odd row between even rows to compare.
        ClipCase{"TwoRows", ClipWeave::kEvenFirst, {64, 2, 8, 8}, DetectedFieldOrder::kUndecided}),
    [](const testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

TEST(FieldOrderDetection, ReadsAtMostTheBoundOfFramesSpreadOverTheClip) {
  TempDir dir;
  std::string list = testing_support::WriteInterlacedClip(dir.Path() / "clip", {32, 24, 40, 8},
                                                          ClipWeave::kOddFirst);
  FieldOrderDetection detection;
  // The bare 10 sets the first option, the bound on frames. Pairs spread over 40 frames share
  // none, so 10 frames give 5 pairs, not 9.
  ASSERT_FALSE(DetectFieldOrder(list, {10}, &detection).Failed());
  EXPECT_EQ(detection.evidence.framesRead, 10);
  EXPECT_EQ(detection.evidence.pairs, 5);
  EXPECT_EQ(detection.order, DetectedFieldOrder::kOdd);
}

TEST(FieldOrderDetection, AFrameThatCannotBeReadFailsNamingTheFile) {
  TempDir dir;
  std::string list = testing_support::WriteInterlacedClip(dir.Path() / "clip", {32, 24, 6, 8},
                                                          ClipWeave::kEvenFirst);
  // The list is left as written and still names the removed image.
  std::filesystem::remove(dir.Path() / "clip" / "f0003.png");
  for (int threads : {1, 4}) {
    for (bool fromStart : {false, true}) {
    // A new object for each run, since the check that the order is undecided could otherwise see
    // the result of an earlier one.
    FieldOrderDetection detection;
    minihost::bmm::BmmError error =
        DetectFieldOrder(list, {.threads = threads, .fromStart = fromStart}, &detection);
    ASSERT_TRUE(error.Failed()) << threads << " threads";
    // The message has to name the list the caller passed in, whichever thread met the failure.
    EXPECT_NE(error.text.find("clip.ifl"), std::string::npos) << error.text;
    EXPECT_EQ(detection.order, DetectedFieldOrder::kUndecided);
    }
  }
}

// Reading from the start uses overlapping pairs: frames 0 to 7 form the 7 pairs 0-1, 1-2 up to
// 6-7. Each frame is read once, so the count is 8 and not 14. With keepFrames those frames stay in
// the shared cache, where a sequence opened separately on the same list finds them.
TEST(FieldOrderDetection, FromTheStartReadsTheFirstFramesOnceAndMayKeepThem) {
  TempDir dir;
  std::string list = testing_support::WriteInterlacedClip(dir.Path() / "clip", {32, 24, 20, 8},
                                                          ClipWeave::kOddFirst);
  std::unique_ptr<minihost::bmm::FrameSequence> sequence;
  ASSERT_FALSE(minihost::bmm::FrameSequence::Open(list, &sequence).Failed());
  for (bool keep : {false, true}) {
    // One thread, a few, and more threads than the 7 pairs must all give the same result.
    for (int threads : {1, 3, 8}) {
      minihost::bmm::FrameCache().SetBudget(0);  // drops what an earlier case kept
      minihost::bmm::FrameCache().SetBudget(minihost::bmm::DecodedFrameCache::kDefaultBudgetBytes);
      FieldOrderDetection detection;
      ASSERT_FALSE(DetectFieldOrder(list,
                                    {.maxFrames = 8, .threads = threads, .fromStart = true,
                                     .keepFrames = keep},
                                    &detection)
                       .Failed());
      SCOPED_TRACE(std::string(keep ? "kept, " : "not kept, ") + std::to_string(threads));
      EXPECT_EQ(detection.order, DetectedFieldOrder::kOdd);
      EXPECT_EQ(detection.evidence.framesRead, 8);
      EXPECT_EQ(detection.evidence.pairs, 7);
      EXPECT_EQ(detection.evidence.odd, 7);
      // The first eight frames are what a render from the start takes from the cache.
      for (int32_t frame = 0; frame < 10; ++frame) {
        // Frames 8 and 9 lie past the bound and show that nothing beyond the sampled frames is
        // kept.
        EXPECT_EQ(sequence->HoldsDecoded(frame), keep && frame < 8) << "frame " << frame;
      }
      // Without kept frames there is nothing for the smaller budget to drop.
      if (!keep) continue;
      // When the cache's budget shrinks (as a render's does), the first frames stay.
      minihost::bmm::FrameCache().SetBudget(3 * minihost::bmm::DecodedFrameCache::FrameBytes(32 * 24));
      // The budget now holds three frames of 32 by 24 pixels, so 0, 1 and 2 must stay and 3 to 7
      // go. Dropping the earliest frames first would leave 5, 6 and 7, which a render from the
      // start needs last.
      for (int32_t frame = 0; frame < 8; ++frame) {
        EXPECT_EQ(sequence->HoldsDecoded(frame), frame < 3) << "frame " << frame;
      }
    }
  }
  // The budget belongs to the whole process, so later tests would otherwise run with room for
  // three frames.
  minihost::bmm::FrameCache().SetBudget(minihost::bmm::DecodedFrameCache::kDefaultBudgetBytes);
}

// A movie's frames are converted by the scan they are read with, which the study is finding
// out, so a study told to keep its frames keeps none of a movie's: the render reads them again
// under the scan found, and the study's would only hold memory.
TEST(FieldOrderDetection, KeepsNoFrameOfAMovie) {
  TempDir dir;
  // No field order tag is given, so the odd verdict below has to come from the frames.
  const std::string movie = testing_support::WriteInterlacedMovie(
      dir.File("clip.mkv"), {32, 24, 10, 8}, ClipWeave::kOddFirst, "");
  minihost::bmm::FrameCache().SetBudget(0);  // drops what an earlier test kept
  minihost::bmm::FrameCache().SetBudget(minihost::bmm::DecodedFrameCache::kDefaultBudgetBytes);
  std::unique_ptr<minihost::bmm::FrameSequence> sequence;
  ASSERT_FALSE(minihost::bmm::FrameSequence::Open(movie, &sequence).Failed());
  FieldOrderDetection detection;
  ASSERT_FALSE(
      DetectFieldOrder(movie, {.maxFrames = 8, .fromStart = true, .keepFrames = true}, &detection)
          .Failed());
  EXPECT_EQ(detection.order, DetectedFieldOrder::kOdd);
  EXPECT_EQ(detection.evidence.framesRead, 8);
  // All ten frames are asked for, the eight that were read as well as the two that were not.
  for (int32_t frame = 0; frame < 10; ++frame) {
    EXPECT_FALSE(sequence->HoldsDecoded(frame)) << "frame " << frame;
  }
}

TEST(FieldOrderDetection, AMissingFileFails) {
  TempDir dir;
  FieldOrderDetection detection;
  minihost::bmm::BmmError error = DetectFieldOrder(dir.File("none.png"), {}, &detection);
  ASSERT_TRUE(error.Failed());
  // The error must tell the user which file could not be read.
  EXPECT_NE(error.text.find("none.png"), std::string::npos) << error.text;
}

TEST(PairVotes, FollowTheWeaveOfTwoFrames) {
  const int w = 96, h = 64;
  const struct {
    ClipWeave weave;
    PairVote expected;
  } cases[] = {{ClipWeave::kEvenFirst, PairVote::kEven},
               {ClipWeave::kOddFirst, PairVote::kOdd},
               {ClipWeave::kProgressive, PairVote::kProgressive},
               {ClipWeave::kStill, PairVote::kNone}};
  for (const auto& c : cases) {
    // Several starting points, so that a vote cannot depend on where the moving pattern happens to
    // be.
    for (int frame : {0, 5, 17}) {
      LumaFrame first = ClipLuma(c.weave, frame, w, h);
      LumaFrame second = ClipLuma(c.weave, frame + 1, w, h);
      EXPECT_EQ(VoteOf(MeasurePair(first, second)), c.expected)
          << WeaveName(c.weave) << " frame " << frame;
    }
  }
}

TEST(PairVotes, TheSameFrameTwiceShowsNoMotion) {
  // The frame combs within itself (its fields come from two times), but what does not change
  // between two frames is no evidence.
  LumaFrame frame = ClipLuma(ClipWeave::kEvenFirst, 3, 64, 48);
  auto evidence = MeasurePair(frame, frame);
  // The values must be exactly zero, not just small, so that the missing vote below does not rest
  // on a threshold hiding a remainder.
  EXPECT_EQ(evidence.evenFirst, 0.0);
  EXPECT_EQ(evidence.oddFirst, 0.0);
  EXPECT_EQ(evidence.progressive, 0.0);
  EXPECT_EQ(VoteOf(evidence), PairVote::kNone);
}

TEST(PairVotes, StillDetailAddsNoEvidence) {
  // The top half moves; the bottom half holds either flat grey or fine static detail (one-row
  // lines, which comb within any frame). The detail must add nothing to either order: only
  // the rows next to the moving half may differ.
  const int w = 64, h = 96;
  // Overwrites rows 48 to 95 with content that does not depend on the frame number, so it is
  // identical in both frames of a pair. With detail, row 48 is bright, 49 and 50 are dark and 51
  // is bright again.
  auto frameWith = [&](int frame, bool detail) {
    LumaFrame luma = ClipLuma(ClipWeave::kOddFirst, frame, w, h);
    for (int y = h / 2; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint16_t line = y % 3 == 0 ? 60000 : 4000;
        luma.values[static_cast<size_t>(y) * w + x] = detail ? line : 30000;
      }
    }
    return luma;
  };
  auto detailed = MeasurePair(frameWith(4, true), frameWith(5, true));
  auto flat = MeasurePair(frameWith(4, false), frameWith(5, false));
  EXPECT_EQ(VoteOf(detailed), PairVote::kOdd);
  EXPECT_EQ(VoteOf(flat), PairVote::kOdd);
  // All three tolerances are 5 percent of the flat odd-first measure. The other two measures may
  // be close to zero, where a tolerance taken from themselves would allow almost nothing.
  EXPECT_NEAR(detailed.oddFirst, flat.oddFirst, 0.05 * flat.oddFirst);
  EXPECT_NEAR(detailed.evenFirst, flat.evenFirst, 0.05 * flat.oddFirst);
  EXPECT_NEAR(detailed.progressive, flat.progressive, 0.05 * flat.oddFirst);
}

// The widths agree and only the heights differ, 48 against 46. Such a pair must come back as zeros
// and cast no vote instead of being compared over the rows both have.
TEST(PairVotes, FramesOfDifferentSizesMeasureNothing) {
  auto evidence = MeasurePair(ClipLuma(ClipWeave::kEvenFirst, 0, 64, 48),
                              ClipLuma(ClipWeave::kEvenFirst, 1, 64, 46));
  EXPECT_EQ(evidence.evenFirst, 0.0);
  EXPECT_EQ(evidence.oddFirst, 0.0);
  EXPECT_EQ(VoteOf(evidence), PairVote::kNone);
}

TEST(PairVotes, ACutBetweenProgressiveFramesGivesNoOrder) {
  // Two unrelated progressive pictures: both trial weaves comb heavily, the frames not at all.
  LumaFrame first = ClipLuma(ClipWeave::kProgressive, 0, 64, 48);
  LumaFrame second = ClipLuma(ClipWeave::kProgressive, 40, 64, 48);
  // Inverting the samples, 60000 to 5535 for example, makes the second picture unlike the first at
  // nearly any position; the result stays within 16 bits.
  for (uint16_t& v : second.values) v = static_cast<uint16_t>(65535 - v);
  PairVote vote = VoteOf(MeasurePair(first, second));
  // Progressive and no vote are both acceptable here; only a field order would be wrong.
  EXPECT_NE(vote, PairVote::kEven);
  EXPECT_NE(vote, PairVote::kOdd);
}

TEST(Verdicts, ComeOnlyFromClearVotes) {
  using V = PairVote;
  // Confidence is the leading side's share of the votes that are not none: 3 even and 1 odd give 3
  // / 4 = 0.75. An order also needs enough votes, since two even votes have confidence 1.0 and
  // stay undecided while three decide. A share of 0.6 is too low and 0.75 is enough. Progressive
  // votes count against a field order, as in 3 odd and 2 progressive. With no clear vote the
  // confidence is 0, not a division by zero.
  const struct {
    std::vector<PairVote> votes;
    DetectedFieldOrder expected;
    double confidence;
  } cases[] = {
      {{}, DetectedFieldOrder::kUndecided, 0.0},
      {{V::kNone, V::kNone, V::kNone, V::kNone}, DetectedFieldOrder::kUndecided, 0.0},
      {{V::kEven, V::kEven}, DetectedFieldOrder::kUndecided, 1.0},
      {{V::kEven, V::kEven, V::kEven}, DetectedFieldOrder::kEven, 1.0},
      {{V::kOdd, V::kOdd, V::kOdd, V::kNone, V::kNone}, DetectedFieldOrder::kOdd, 1.0},
      {{V::kEven, V::kEven, V::kEven, V::kOdd}, DetectedFieldOrder::kEven, 0.75},
      {{V::kEven, V::kEven, V::kEven, V::kOdd, V::kOdd}, DetectedFieldOrder::kUndecided, 0.6},
      {{V::kOdd, V::kOdd, V::kOdd, V::kProgressive, V::kProgressive},
       DetectedFieldOrder::kUndecided, 0.6},
      {{V::kProgressive, V::kProgressive, V::kProgressive, V::kNone},
       DetectedFieldOrder::kProgressive, 1.0},
  };
  for (const auto& c : cases) {
    FieldOrderDetection detection = Decide(c.votes);
    EXPECT_EQ(detection.order, c.expected) << c.votes.size() << " votes";
    EXPECT_DOUBLE_EQ(detection.confidence, c.confidence) << c.votes.size() << " votes";
    // Pairs counts all votes, including those without evidence that the confidence leaves out.
    EXPECT_EQ(detection.evidence.pairs, static_cast<int>(c.votes.size()));
  }
}

TEST(PairChoice, SpreadsPairsWithinTheBound) {
  // A clip within the bound gives every neighbouring pair, so 5 frames start at 0 to 3. A longer
  // one gets maxFrames / 2 separate pairs, spread evenly from 0 to the last possible start, frames
  // - 2, and rounded down. For 100 frames and a bound of 10 that is 5 pairs in steps of 98 / 4 =
  // 24.5: 0, 24, 49, 73, 98. A bound of 3 leaves room for one pair and a bound of 1 for none.
  const struct {
    int32_t frames;
    int maxFrames;
    std::vector<int32_t> starts;
  } cases[] = {
      {0, 30, {}},
      {1, 30, {}},
      {2, 30, {0}},
      {5, 30, {0, 1, 2, 3}},
      {30, 30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                22, 23, 24, 25, 26, 27, 28}},
      {31, 6, {0, 14, 29}},
      {100, 10, {0, 24, 49, 73, 98}},
      {100, 3, {0}},
      {100, 1, {}},
      {5, 1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoosePairStarts(c.frames, c.maxFrames), c.starts)
        << c.frames << " frames, at most " << c.maxFrames;
  }
}

}  // namespace

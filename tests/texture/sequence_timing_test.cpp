// FrameForTime, MapTimeToFrame and CurrentFieldParity: the frame a time shows and the half of
// its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "minihost/core/ticks.h"
#include "tests/texture/texture_fixtures.h"
#include "texture/sequence_timing.h"

namespace texture_tests {
namespace {

}  // namespace
}  // namespace texture_tests

std::ostream& operator<<(std::ostream& out, const FrameAndParity& value) {
  out << "(" << value.frame << ", ";
  if (value.parity.has_value()) return out << *value.parity << ")";
  return out << "no parity)";
}

namespace texture_tests {
namespace {

class SequenceTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(minihost::SetTicksPerFrame(160));
    texture = NewTexture();
    // Three frames: 0 to 2, 480 ticks.
    texture->GetBitmapInfo().firstFrame = 0;
    texture->GetBitmapInfo().lastFrame = 2;
  }
  void TearDown() override { minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame); }

  FrameAndParity Map(TimeTicks t) {
    const int32_t frame = texture->MapTimeToFrame(t);
    return {frame, CurrentFieldParity};
  }

  TexturePtr texture;
};

struct WorkedRow {
  TimeTicks elapsed;
  FrameAndParity loop;
  FrameAndParity pingPong;
  FrameAndParity hold;
};

// Frames 0 to 2 at 160 ticks per frame, start 0, rate 1. Before the start the parity is the
// half of the frame the time falls in: elapsed -161, -79 and -1 lie in second halves.
constexpr WorkedRow kWorkedExample[] = {
    {-161, {1, 1}, {1, 1}, {0, 0}}, {-80, {2, 1}, {2, 1}, {0, 0}},
    {-79, {2, 1}, {2, 1}, {0, 0}},  {-1, {2, 1}, {2, 1}, {0, 0}},
    {0, {0, 0}, {0, 0}, {0, 0}},    {79, {0, 0}, {0, 0}, {0, 0}},
    {80, {0, 1}, {0, 1}, {0, 1}},   {159, {0, 1}, {0, 1}, {0, 1}},
    {160, {1, 0}, {1, 0}, {1, 0}},  {479, {2, 1}, {2, 1}, {2, 1}},
    {480, {0, 0}, {2, 1}, {2, 1}},  {559, {0, 0}, {2, 1}, {2, 1}},
    {560, {0, 1}, {2, 0}, {2, 1}},  {640, {1, 0}, {1, 1}, {2, 1}},
    {959, {2, 1}, {0, 0}, {2, 1}},  {960, {0, 0}, {0, 0}, {2, 1}},
};

TEST_F(SequenceTimingTest, WorkedExampleUnderEveryEndCondition) {
  for (const WorkedRow& row : kWorkedExample) {
    texture->SetEndCondition(kEndLoop);
    EXPECT_EQ(Map(row.elapsed), row.loop) << "loop, elapsed " << row.elapsed;
    texture->SetEndCondition(kEndPingPong);
    EXPECT_EQ(Map(row.elapsed), row.pingPong) << "ping pong, elapsed " << row.elapsed;
    texture->SetEndCondition(kEndHold);
    EXPECT_EQ(Map(row.elapsed), row.hold) << "hold, elapsed " << row.elapsed;
  }
}

TEST_F(SequenceTimingTest, StartTimeAndRateShiftAndStretch) {
  texture->SetStartTime(320);
  texture->SetPlaybackRate(2.0f);
  EXPECT_EQ(Map(400), (FrameAndParity{1, 0}));
  // A rate of 0.5 truncates toward zero: a difference of 3 ticks gives 1, of -3 gives -1.
  texture->SetStartTime(0);
  texture->SetPlaybackRate(0.5f);
  texture->SetEndCondition(kEndHold);
  EXPECT_EQ(Map(-3), (FrameAndParity{0, 0}));
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(Map(-3), (FrameAndParity{2, 1}));  // elapsed -1
  EXPECT_EQ(Map(161), (FrameAndParity{0, 1}));  // elapsed 80
}

TEST_F(SequenceTimingTest, OneFrameImage) {
  texture->GetBitmapInfo().lastFrame = 0;
  const TimeTicks times[] = {-1000, -161, -1, 0, 79, 80, 159, 160, 239, 240, 5000};
  for (int32_t end : {kEndLoop, kEndPingPong, kEndHold}) {
    texture->SetEndCondition(end);
    for (TimeTicks t : times) EXPECT_EQ(texture->MapTimeToFrame(t), 0) << end << " t " << t;
  }
  texture->SetEndCondition(kEndHold);
  EXPECT_EQ(Map(80), (FrameAndParity{0, 1}));
  EXPECT_EQ(Map(159), (FrameAndParity{0, 1}));
  EXPECT_EQ(Map(160), (FrameAndParity{0, 1}));
  EXPECT_EQ(Map(400), (FrameAndParity{0, 1}));
  texture->SetEndCondition(kEndPingPong);
  EXPECT_EQ(Map(160), (FrameAndParity{0, 1}));  // cycle 1: inverted
  EXPECT_EQ(Map(240), (FrameAndParity{0, 0}));
  EXPECT_EQ(Map(320), (FrameAndParity{0, 0}));  // cycle 2: forward again
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(Map(160), (FrameAndParity{0, 0}));
}

TEST_F(SequenceTimingTest, HoldAtTheDurationShowsTheLastFrameSecondField) {
  texture->SetEndCondition(kEndHold);
  EXPECT_EQ(Map(480), (FrameAndParity{2, 1}));
  EXPECT_EQ(Map(479), (FrameAndParity{2, 1}));
  EXPECT_EQ(Map(330), (FrameAndParity{2, 0}));
}

TEST_F(SequenceTimingTest, NegativeElapsedRunsBackwardFromTheLastFrame) {
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(texture->MapTimeToFrame(-1), 2);
  EXPECT_EQ(texture->MapTimeToFrame(-160), 2);
  EXPECT_EQ(texture->MapTimeToFrame(-161), 1);
  EXPECT_EQ(texture->MapTimeToFrame(-480), 0);
  EXPECT_EQ(texture->MapTimeToFrame(-481), 2);
  // A negative rate runs the sequence backward after the start as well.
  texture->SetPlaybackRate(-1.0f);
  EXPECT_EQ(Map(1), (FrameAndParity{2, 1}));
  EXPECT_EQ(Map(161), (FrameAndParity{1, 1}));
  // Ping pong before -duration: cycle -1 is a backward cycle.
  texture->SetPlaybackRate(1.0f);
  texture->SetEndCondition(kEndPingPong);
  EXPECT_EQ(Map(-480), (FrameAndParity{2, 1}));
  EXPECT_EQ(Map(-481), (FrameAndParity{0, 0}));
}

TEST_F(SequenceTimingTest, RateZeroShowsTheFirstFieldOfFrameZero) {
  texture->SetPlaybackRate(0.0f);
  for (int32_t end : {kEndLoop, kEndPingPong, kEndHold}) {
    texture->SetEndCondition(end);
    for (TimeTicks t : {-100000, -1, 0, 80, 479, 480, 100000}) {
      CurrentFieldParity = 1;
      EXPECT_EQ(Map(t), (FrameAndParity{0, 0})) << end << " t " << t;
    }
  }
}

TEST_F(SequenceTimingTest, UnknownEndConditionGivesFrameZeroAndKeepsTheParity) {
  texture->SetEndCondition(7);
  for (int32_t parity : {0, 1}) {
    CurrentFieldParity = parity;
    EXPECT_EQ(Map(80), (FrameAndParity{0, parity}));
    EXPECT_EQ(Map(400), (FrameAndParity{0, parity}));
  }
  texture->SetEndCondition(-1);
  CurrentFieldParity = 1;
  EXPECT_EQ(Map(0), (FrameAndParity{0, 1}));
}

TEST_F(SequenceTimingTest, TheLastCallerSetsTheSharedParity) {
  TexturePtr other = NewTexture();
  other->GetBitmapInfo().lastFrame = 2;
  other->SetStartTime(80);
  texture->MapTimeToFrame(100);  // elapsed 100: second half
  EXPECT_EQ(CurrentFieldParity, 1);
  other->MapTimeToFrame(100);  // elapsed 20: first half
  EXPECT_EQ(CurrentFieldParity, 0);
  texture->MapTimeToFrame(100);
  EXPECT_EQ(CurrentFieldParity, 1);
}

TEST_F(SequenceTimingTest, TicksPerFrameAreAskedAtEveryCall) {
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(Map(200), (FrameAndParity{1, 0}));
  ASSERT_TRUE(minihost::SetTicksPerFrame(100));
  EXPECT_EQ(Map(200), (FrameAndParity{2, 0}));
  EXPECT_EQ(Map(250), (FrameAndParity{2, 1}));
}

// Inputs at the ends of the 32-bit ranges give defined, documented results.
TEST_F(SequenceTimingTest, TimeDifferenceBeyond32BitsSaturates) {
  texture->SetEndCondition(kEndHold);
  // INT32_MAX - INT32_MIN does not fit 32 bits: the elapsed time is the largest one.
  texture->SetStartTime(INT32_MIN);
  EXPECT_EQ(Map(INT32_MAX), (FrameAndParity{2, 1}));
  texture->SetStartTime(INT32_MAX);
  EXPECT_EQ(Map(INT32_MIN), (FrameAndParity{0, 0}));
  texture->SetEndCondition(kEndLoop);
  // Saturated to INT32_MIN: nnrem(-2147483648, 480) = 352, frame 2; half frames
  // floor(-4294967296 / 160) = -26843546, even.
  EXPECT_EQ(Map(INT32_MIN), (FrameAndParity{2, 0}));
  texture->SetStartTime(INT32_MIN);
  // Saturated to INT32_MAX: 2147483647 mod 480 = 127, frame 0; floor(4294967294 / 160) =
  // 26843545, odd.
  EXPECT_EQ(Map(INT32_MAX), (FrameAndParity{0, 1}));
}

TEST_F(SequenceTimingTest, ParityOfElapsedTimesNearTheEnds) {
  texture->SetEndCondition(kEndLoop);
  // Doubling these overflows 32 bits; the half-frame count is formed in 64 bits.
  texture->SetStartTime(0);
  EXPECT_EQ(Map(INT32_MAX).parity, 1);  // 2147483647 / 80 = 26843545.6: half 26843545
  EXPECT_EQ(Map(INT32_MIN).parity, 0);  // -2147483648 / 80 = -26843545.6: half -26843546
  EXPECT_EQ(Map(INT32_MAX - 100).parity, 0);  // 2147483547 / 80 = 26843544.3
}

// The elapsed time is the exact product rounded once to double, then truncated: 1073741825 ×
// 0.99999994 (1 − 2^-24) is 1073741760.99999994, which double rounds to 1073741761. Arithmetic
// that kept the exact product (x87 registers) would truncate it to 1073741760. At 2 ticks per
// frame the parity is the elapsed time's last bit, so the test sees the difference.
TEST_F(SequenceTimingTest, ScaledElapsedTimeRoundsOnceToDouble) {
  ASSERT_TRUE(minihost::SetTicksPerFrame(2));
  texture->SetEndCondition(kEndLoop);
  texture->SetStartTime(0);
  texture->SetPlaybackRate(0.99999994f);
  ASSERT_EQ(0.99999994f, 1.0f - std::ldexp(1.0f, -24));
  // 1073741761 mod 6 = 1: frame 0, second half.
  EXPECT_EQ(Map(1073741825), (FrameAndParity{0, 1}));
}

TEST_F(SequenceTimingTest, NonFiniteAndHugeRates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  texture->SetEndCondition(kEndHold);
  // A NaN product counts as elapsed 0.
  texture->SetPlaybackRate(nan);
  EXPECT_EQ(Map(1000), (FrameAndParity{0, 0}));
  EXPECT_EQ(Map(-1000), (FrameAndParity{0, 0}));
  texture->SetPlaybackRate(inf);
  EXPECT_EQ(Map(0), (FrameAndParity{0, 0}));  // inf * 0 is NaN: elapsed 0
  EXPECT_EQ(Map(1), (FrameAndParity{2, 1}));   // saturates at INT32_MAX: held last frame
  EXPECT_EQ(Map(-1), (FrameAndParity{0, 0}));  // INT32_MIN: before the start
  texture->SetPlaybackRate(-inf);
  EXPECT_EQ(Map(1), (FrameAndParity{0, 0}));
  texture->SetPlaybackRate(3.0e9f);
  EXPECT_EQ(Map(1), (FrameAndParity{2, 1}));
  texture->SetEndCondition(kEndLoop);
  texture->SetPlaybackRate(inf);
  EXPECT_EQ(Map(1), (FrameAndParity{0, 1}));  // as elapsed INT32_MAX above
  texture->SetPlaybackRate(nan);
  EXPECT_EQ(Map(1), (FrameAndParity{0, 0}));
}

TEST_F(SequenceTimingTest, RangeWithTheLastFrameBelowTheFirst) {
  texture->GetBitmapInfo().firstFrame = 5;
  texture->GetBitmapInfo().lastFrame = 3;
  for (int32_t end : {kEndLoop, kEndPingPong, kEndHold}) {
    texture->SetEndCondition(end);
    EXPECT_EQ(Map(0), (FrameAndParity{0, 0})) << end;
    EXPECT_EQ(Map(80), (FrameAndParity{0, 1})) << end;
    EXPECT_EQ(Map(-1), (FrameAndParity{0, 1})) << end;
    EXPECT_EQ(Map(100000), (FrameAndParity{0, 0})) << end;
  }
}

TEST_F(SequenceTimingTest, RangeAndDurationBeyond32Bits) {
  // 2^32 frames: the count and the duration only fit 64 bits.
  texture->GetBitmapInfo().firstFrame = INT32_MIN;
  texture->GetBitmapInfo().lastFrame = INT32_MAX;
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(Map(320), (FrameAndParity{2, 0}));
  // Before the start the offset counts back from the end of 2^32 frames, beyond the 32-bit
  // range: it saturates.
  EXPECT_EQ(texture->MapTimeToFrame(-1), INT32_MAX);
  texture->SetEndCondition(kEndPingPong);
  EXPECT_EQ(Map(320), (FrameAndParity{2, 0}));
  texture->SetEndCondition(kEndHold);
  EXPECT_EQ(Map(INT32_MAX), (FrameAndParity{13421772, 1}));  // 2147483647 / 160
  EXPECT_EQ(Map(-5), (FrameAndParity{INT32_MIN, 0}));

  // A count that fits but whose duration does not: 20 million frames of 160 ticks.
  texture->GetBitmapInfo().firstFrame = 0;
  texture->GetBitmapInfo().lastFrame = 19999999;
  texture->SetEndCondition(kEndLoop);
  EXPECT_EQ(Map(INT32_MAX), (FrameAndParity{13421772, 1}));
  EXPECT_EQ(texture->MapTimeToFrame(-1), 19999999);
  texture->SetEndCondition(kEndPingPong);
  EXPECT_EQ(Map(-1), (FrameAndParity{19999999, 1}));
  texture->SetEndCondition(kEndHold);
  EXPECT_EQ(Map(INT32_MAX), (FrameAndParity{13421772, 1}));
}

// The timing on its own: a function of the settings value, the time and the ticks per frame,
// reading and writing no state of any texture or of the host.
TEST(FrameForTime, IsAFunctionOfItsInputsAlone) {
  TextureSettings settings;
  settings.file.lastFrame = 2;
  settings.endCondition = kEndPingPong;
  CurrentFieldParity = 1;
  ASSERT_TRUE(minihost::SetTicksPerFrame(160));
  EXPECT_EQ(FrameForTime(settings, 560, 160), (FrameAndParity{2, 0}));
  EXPECT_EQ(CurrentFieldParity, 1);
  // The ticks per frame come from the caller, not from the host.
  EXPECT_EQ(FrameForTime(settings, 250, 100), (FrameAndParity{2, 1}));
  settings.endCondition = kEndHold;
  settings.startTime = 100;
  settings.playbackRate = 2.0f;
  EXPECT_EQ(FrameForTime(settings, 400, 160), (FrameAndParity{2, 1}));  // elapsed 600
  EXPECT_EQ(FrameForTime(settings, 180, 160), (FrameAndParity{1, 0}));  // elapsed 160
}

TEST(FrameForTime, WithoutAParityOfItsOwn) {
  TextureSettings settings;
  settings.file.lastFrame = 2;
  for (int32_t end : {-1, 3, 7}) {
    settings.endCondition = end;
    EXPECT_EQ(FrameForTime(settings, 400, 160), (FrameAndParity{0, std::nullopt})) << end;
  }
  // Ticks per frame below 1 would divide by zero: frame 0, no parity.
  settings.endCondition = kEndLoop;
  for (int32_t tpf : {0, -1, INT32_MIN}) {
    EXPECT_EQ(FrameForTime(settings, 400, tpf), (FrameAndParity{0, std::nullopt})) << tpf;
  }
  EXPECT_EQ(FrameForTime(settings, 400, 1), (FrameAndParity{1, 0}));  // 400 mod 3
}

}  // namespace
}  // namespace texture_tests

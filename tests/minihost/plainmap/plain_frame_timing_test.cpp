/*
 * Checks how FrameForTime turns a time into a frame of an image sequence when the sequence loops,
 * runs back and forth or holds its end. Each test fills a SequenceTiming with start time, playback
 * rate, end condition, first frame and last frame, then compares the result with a worked value.
 * The tests share only the tick rate.
 */
#include "minihost/plainmap/plain_frame_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace minihost {
namespace {

constexpr int32_t kTpf = 160;

// Three frames (0 to 2) at 160 ticks per frame: the frames the field texture shows too.
TEST(PlainFrameTiming, ThreeFramesUnderEveryEndCondition) {
  struct Row {
    TimeTicks elapsed;
    int32_t loop, pingPong, hold;
  };
  // Partial frames round down, so 159 still gives frame 0. At 480 the loop restarts at 0, while
  // ping-pong shows 2 a second time and runs back: 640 gives 1, 959 gives 0. Before the start,
  // ping-pong expects the same frames as the loop.
  const Row rows[] = {
      {-161, 1, 1, 0}, {-80, 2, 2, 0}, {-79, 2, 2, 0}, {-1, 2, 2, 0}, {0, 0, 0, 0},
      {79, 0, 0, 0},   {80, 0, 0, 0},  {159, 0, 0, 0}, {160, 1, 1, 1}, {479, 2, 2, 2},
      {480, 0, 2, 2},  {559, 0, 2, 2}, {560, 0, 2, 2}, {640, 1, 1, 2}, {959, 2, 0, 2},
      {960, 0, 0, 2},
  };
  for (const Row& row : rows) {
    SequenceTiming timing{0, 1.0f, kPlainEndLoop, 0, 2};
    EXPECT_EQ(FrameForTime(timing, row.elapsed, kTpf), row.loop) << row.elapsed;
    timing.endCondition = kPlainEndPingPong;
    EXPECT_EQ(FrameForTime(timing, row.elapsed, kTpf), row.pingPong) << row.elapsed;
    timing.endCondition = kPlainEndHold;
    EXPECT_EQ(FrameForTime(timing, row.elapsed, kTpf), row.hold) << row.elapsed;
  }
}

TEST(PlainFrameTiming, StartTimeAndRateShiftAndStretchTheSequence) {
  // (400 - 320) * 2 = 160 ticks, the first tick of frame 1.
  SequenceTiming timing{320, 2.0f, kPlainEndLoop, 0, 2};
  EXPECT_EQ(FrameForTime(timing, 400, kTpf), 1);
  // At rate 0 the elapsed time is 0 whatever the clock says, so the first frame stays.
  timing.playbackRate = 0.0f;
  for (int end : {kPlainEndLoop, kPlainEndPingPong, kPlainEndHold}) {
    timing.endCondition = end;
    EXPECT_EQ(FrameForTime(timing, 12345, kTpf), 0) << end;
  }
}

TEST(PlainFrameTiming, InputsOutsideTheUsualRangeGiveDefinedFrames) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    SequenceTiming timing;
    TimeTicks t;
    int32_t expected;
  };
  // The last row expects the elapsed frame count itself, 2147483647 / 160 = 13421772, without the
  // first frame added.
  const Case cases[] = {
      {{0, nan, kPlainEndLoop, 0, 2}, 1000, 0},             // no elapsed time at all
      {{0, inf, kPlainEndHold, 0, 2}, 1, 2},                 // saturates past the end
      {{0, -inf, kPlainEndHold, 0, 2}, 1, 0},                // and before the start
      {{INT32_MAX, 1.0f, kPlainEndHold, 0, 2}, INT32_MIN, 0},  // difference beyond 32 bits
      {{0, 1.0f, kPlainEndLoop, 5, 2}, 400, 5},              // last below first
      {{0, 1.0f, 7, 0, 2}, 400, 0},                          // unknown end condition
      {{0, 1.0f, kPlainEndLoop, INT32_MIN, INT32_MAX}, INT32_MAX, INT32_MAX / kTpf},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(FrameForTime(k.timing, k.t, kTpf), k.expected)
        << k.timing.playbackRate << " " << k.t << " " << k.timing.endCondition;
  }
}

TEST(PlainFrameTiming, OneFrameIsAlwaysFrameZero) {
  for (int end : {kPlainEndLoop, kPlainEndPingPong, kPlainEndHold}) {
    SequenceTiming timing{0, 1.0f, end, 0, 0};
    for (TimeTicks t : {-1000, -1, 0, 80, 160, 100000}) {
      EXPECT_EQ(FrameForTime(timing, t, kTpf), 0) << end << " " << t;
    }
  }
}

}  // namespace
}  // namespace minihost

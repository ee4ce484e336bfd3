// The output frames a render covers without --frames: until the sequence has shown its last
// frame, as its start frame and playback rate place it on the time line.
#include "minihost/render/default_output_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using minihost::DefaultOutputRange;
using minihost::FrameRange;

struct RangeCase {
  const char* name;
  int64_t frames;
  int32_t startFrame;
  float rate;
  int64_t last;  // the range's last output frame; it always starts at 0
};

TEST(DefaultOutputRangeTest, CoversTheSequenceAsItsTimingShowsIt) {
  constexpr int32_t kTicks = 160;
  const RangeCase cases[] = {
      {"as it is", 10, 0, 1.0f, 9},
      {"half rate: twice as many", 10, 0, 0.5f, 19},
      {"starts two later: two more", 10, 2, 1.0f, 11},
      {"both", 10, 2, 0.5f, 21},
      {"double rate: half as many", 10, 0, 2.0f, 4},
      {"a rate that does not divide: the frame that shows the end", 10, 0, 3.0f, 3},
      {"a third of the rate", 4, 0, 1.0f / 3.0f, 11},
      {"backward runs as long", 10, 0, -0.5f, 19},
      {"starts before 0: fewer", 10, -3, 1.0f, 6},
      {"ends before 0: frame 0 alone", 10, -30, 1.0f, 0},
      {"one frame", 1, 0, 1.0f, 0},
      {"rate 0 never ends: the sequence's count", 10, 0, 0.0f, 9},
      {"no rate: the sequence's count", 10, 0, std::numeric_limits<float>::quiet_NaN(), 9},
      {"infinite rate", 10, 0, std::numeric_limits<float>::infinity(), 9},
  };
  for (const RangeCase& c : cases) {
    const FrameRange range = DefaultOutputRange(c.frames, c.startFrame * kTicks, c.rate, kTicks);
    EXPECT_EQ(range.first, 0) << c.name;
    EXPECT_EQ(range.last, c.last) << c.name;
  }
}

TEST(DefaultOutputRangeTest, StaysOnTheTimeLine) {
  // A crawl of a rate would end far past the last time: the range stops at the last frame
  // whose second field still has a time.
  for (int32_t ticks : {2, 3, 160, 4800}) {
    const FrameRange range = DefaultOutputRange(1000, 0, 1e-9f, ticks);
    const int64_t secondField = range.last * ticks + (ticks + 1) / 2;
    EXPECT_LE(secondField, int64_t{std::numeric_limits<int32_t>::max()}) << ticks;
    EXPECT_GT(secondField + ticks, int64_t{std::numeric_limits<int32_t>::max()}) << ticks;
  }
}

}  // namespace

// The command line's typed value parsers: what each accepts and what it refuses.
#include "minihost/app/arguments/value_parsers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using minihost::app::FrameRange;
using minihost::app::ImageSize;
using minihost::app::ParseFrameChunk;

TEST(ValueParsers, WholeNumbersFillTheTextAndFitTheType) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  };
  // The largest int32_t is accepted and the next number up is refused instead of wrapping round.
  // The whole text must be the number: a leading space, a trailing letter or a fraction refuses
  // it.
  for (const Case& c : std::vector<Case>{{"0", 0},
                                         {"-12", -12},
                                         {"2147483647", 2147483647},
                                         {"2147483648", std::nullopt},
                                         {"", std::nullopt},
                                         {"12x", std::nullopt},
                                         {" 12", std::nullopt},
                                         {"1.5", std::nullopt},
                                         {"--3", std::nullopt}}) {
    // Comparing optionals covers both outcomes in one line, since an empty result equals
    // std::nullopt and never equals a number.
    EXPECT_EQ(minihost::app::ParseWholeNumber<int32_t>(c.text), c.value) << c.text;
  }
}

TEST(ValueParsers, FiniteNumbersRefuseInfinityNanAndTrailingText) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // "inf" and "nan" are refused although the C library's strtod would read them. "1e999" is
  // written like an ordinary number but lies beyond the range of a double, so it is refused too.
  for (const Case& c : std::vector<Case>{{"1", 1.0},
                                         {"-0.25", -0.25},
                                         {"1e3", 1000.0},
                                         {"inf", std::nullopt},
                                         {"nan", std::nullopt},
                                         {"1e999", std::nullopt},
                                         {"2x", std::nullopt},
                                         {"", std::nullopt}}) {
    // The accepted values have exact binary forms, so no tolerance is needed.
    EXPECT_EQ(minihost::app::ParseFiniteNumber(c.text), c.value) << c.text;
  }
}

TEST(ValueParsers, SizesKeepWithinTheSideAndPixelLimits) {
  struct Case {
    std::string text;
    int width;  // 0: refused
    int height;
  };
  // Two limits apply separately. 16385x1 breaks the side limit with few pixels, while 16384x4096
  // keeps both sides in range but has 67108864 pixels. 16384x2048, with 33554432, is still
  // accepted. Only a lower-case x separates the sides.
  for (const Case& c : std::vector<Case>{{"720x486", 720, 486},
                                         {"1x1", 1, 1},
                                         {"16384x2048", 16384, 2048},
                                         {"16385x1", 0, 0},
                                         {"16384x4096", 0, 0},  // more pixels than allowed
                                         {"0x10", 0, 0},
                                         {"10x", 0, 0},
                                         {"x10", 0, 0},
                                         {"10X10", 0, 0},
                                         {"10x10x10", 0, 0}}) {
    std::optional<ImageSize> size = minihost::app::ParseImageSize(c.text);
    // A zero width marks a refused case, which works because no accepted size has a zero side.
    ASSERT_EQ(size.has_value(), c.width != 0) << c.text;
    if (size) {
      EXPECT_EQ(size->width, c.width) << c.text;
      EXPECT_EQ(size->height, c.height) << c.text;
    }
  }
}

TEST(ValueParsers, QuadsNeedFourNumbersThatSpanAnArea) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Both axes must increase strictly: "5,5,5,9" has no width and "9,0,5,9" runs backwards, so both
  // are refused. Negative coordinates are fine as long as the order holds.
  for (const Case& c : std::vector<Case>{{"0,0,10,10", true},
                                         {"-5,-5,5,5", true},
                                         {"0,0,0,0", false},
                                         {"5,5,5,9", false},
                                         {"9,0,5,9", false},
                                         {"1,2,3", false},
                                         {"1,2,3,4,5", false},
                                         {"1,2,3,", false},
                                         {"a,2,3,4", false}}) {
    EXPECT_EQ(minihost::app::ParseQuad(c.text).has_value(), c.accepted) << c.text;
  }
  // Four different numbers, so that a swap of any two coordinates would be noticed.
  std::optional<minihost::RenderQuad> quad = minihost::app::ParseQuad("-5,-6,7,8");
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->x0, -5);
  EXPECT_EQ(quad->y0, -6);
  EXPECT_EQ(quad->x1, 7);
  EXPECT_EQ(quad->y1, 8);
}

TEST(ValueParsers, FrameRangesAreOneFrameOrAnOrderedPair) {
  struct Case {
    std::string text;
    int64_t first;  // -1: refused
    int64_t last;
  };
  // A single number is a range whose ends are equal, so "3" gives the same kind of result as
  // "5-5". The dash only separates: "-3" is neither a negative frame nor a range with an open
  // start, and "1-" has no open end.
  for (const Case& c : std::vector<Case>{{"3", 3, 3},
                                         {"0-29", 0, 29},
                                         {"5-5", 5, 5},
                                         {"3-1", -1, 0},
                                         {"-1-2", -1, 0},
                                         {"-3", -1, 0},
                                         {"1-", -1, 0},
                                         {"", -1, 0}}) {
    std::optional<FrameRange> range = minihost::app::ParseFrameRange(c.text);
    // Frames count from 0, which leaves -1 free to mark the refused cases.
    ASSERT_EQ(range.has_value(), c.first >= 0) << c.text;
    if (range) {
      EXPECT_EQ(range->first, c.first) << c.text;
      EXPECT_EQ(range->last, c.last) << c.text;
    }
  }
}

TEST(FrameChunk, ParsesKOfN) {
  struct Case {
    const char* text;
    bool accepted;
    int64_t index, count;
  };
  // The index counts from 0 and must stay below the count: "3/4" is the last of four chunks and
  // "4/4" is already outside. "0/0" has no valid index at all, and "0/1048577" is well formed but
  // refused for its count.
  const Case cases[] = {
      {"0/1", true, 0, 1},    {"3/4", true, 3, 4},  {"4/4", false, 0, 0},
      {"-1/4", false, 0, 0},  {"0/0", false, 0, 0}, {"1", false, 0, 0},
      {"1/2/3", false, 0, 0}, {"a/2", false, 0, 0}, {"0/2x", false, 0, 0},
      {"/2", false, 0, 0},    {"0/1048577", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto chunk = ParseFrameChunk(c.text);
    // Stops the test at the first wrong verdict, so the fields below are compared only for texts
    // that should be accepted.
    ASSERT_EQ(chunk.has_value(), c.accepted) << c.text;
    if (chunk) {
      EXPECT_EQ(chunk->index, c.index) << c.text;
      EXPECT_EQ(chunk->count, c.count) << c.text;
    }
  }
}

}  // namespace

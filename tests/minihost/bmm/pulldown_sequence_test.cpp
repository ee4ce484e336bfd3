#include "minihost/bmm/pulldown_sequence.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using minihost::bmm::Cadence;
using minihost::bmm::CadenceSegment;
using minihost::bmm::FieldSource;
using minihost::bmm::FilmFrame;
using minihost::bmm::FilmFrameCount;
using minihost::bmm::FilmFramesOf;

constexpr bool kFirst = false;
constexpr bool kSecond = true;

FilmFrame Film(int32_t a, bool aSecond, int32_t b, bool bSecond) {
  return {FieldSource{a, aSecond}, FieldSource{b, bSecond}, std::nullopt};
}

// A film frame of three fields: the third repeats the first.
FilmFrame Film(int32_t a, bool aSecond, int32_t b, bool bSecond, int32_t c) {
  return {FieldSource{a, aSecond}, FieldSource{b, bSecond}, FieldSource{c, aSecond}};
}

struct LayoutCase {
  std::string name;
  std::vector<CadenceSegment> segments;
  std::vector<FilmFrame> expected;
};

// Fields in recording order: video frame n holds fields 2n (first) and 2n + 1 (second).
std::vector<LayoutCase> LayoutCases() {
  return {
      // AA BB BC CD DD: C from frame 2's second field and frame 3's first, D from frame 3's
      // second and frame 4's first (frame 4's second repeats it).
      {"ThreeTwoPhase0", {{0, 5, Cadence::k32, 0}},
       {Film(0, kFirst, 0, kSecond), Film(1, kFirst, 1, kSecond, 2), Film(2, kSecond, 3, kFirst),
        Film(3, kSecond, 4, kFirst, 4)}},
      // Starting at BC: B has lost its first fields, C starts at frame 0's second field; the
      // next cycle's A and B follow (B's third field lies past the end).
      {"ThreeTwoPhase2", {{0, 5, Cadence::k32, 2}},
       {Film(0, kSecond, 1, kFirst), Film(1, kSecond, 2, kFirst, 2), Film(3, kFirst, 3, kSecond),
        Film(4, kFirst, 4, kSecond)}},
      // AA BB BC CC DD.
      {"TwoThreeThreeTwoPhase0", {{0, 5, Cadence::k2332, 0}},
       {Film(0, kFirst, 0, kSecond), Film(1, kFirst, 1, kSecond, 2), Film(2, kSecond, 3, kFirst, 3),
        Film(4, kFirst, 4, kSecond)}},
      {"TwoThreeThreeTwoPhase4", {{0, 3, Cadence::k2332, 4}},
       {Film(0, kFirst, 0, kSecond), Film(1, kFirst, 1, kSecond), Film(2, kFirst, 2, kSecond)}},
      // A segment ending in the middle of a film frame loses it, and a third field past its end;
      // the next starts afresh.
      {"TwoSegments", {{0, 3, Cadence::k32, 0}, {3, 2, Cadence::k32, 0}},
       {Film(0, kFirst, 0, kSecond), Film(1, kFirst, 1, kSecond, 2), Film(3, kFirst, 3, kSecond),
        Film(4, kFirst, 4, kSecond)}},
      {"Empty", {}, {}},
  };
}

class FilmFrameLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FilmFrameLayout, TakesEachFilmFrameFromItsFirstTwoFields) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(FilmFramesOf(c.segments), c.expected);
  int32_t counted = 0;
  for (const CadenceSegment& segment : c.segments) counted += FilmFrameCount(segment);
  EXPECT_EQ(counted, static_cast<int32_t>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Segments, FilmFrameLayout, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& param) {
                           return param.param.name;
                         });

// Whole cycles hold four film frames in five video frames, at every phase.
TEST(FilmFrameLayout, KeepsFourFilmFramesInFiveVideoFrames) {
  for (Cadence cadence : {Cadence::k32, Cadence::k2332}) {
    for (int phase = 0; phase < 5; ++phase) {
      std::vector<FilmFrame> frames = FilmFramesOf({{0, 1000, cadence, phase}});
      EXPECT_NEAR(static_cast<double>(frames.size()), 800.0, 1.0)
          << minihost::bmm::CadenceName(cadence) << " phase " << phase;
      int repeated = 0;
      for (const FilmFrame& frame : frames) {
        EXPECT_NE(frame.first.second, frame.next.second);
        EXPECT_LT(frame.next.videoFrame, 1000);
        if (frame.repeat) {
          ++repeated;
          EXPECT_EQ(frame.repeat->second, frame.first.second);
          EXPECT_EQ(frame.repeat->videoFrame, frame.first.videoFrame + 1);
        }
      }
      // Two film frames in every four have three fields.
      EXPECT_NEAR(repeated, 400, 1);
    }
  }
}

TEST(CadenceNames, ReadWhatTheyWrite) {
  for (Cadence cadence : {Cadence::k32, Cadence::k2332}) {
    EXPECT_EQ(minihost::bmm::ParseCadence(minihost::bmm::CadenceName(cadence)), cadence);
  }
  for (const char* bad : {"", "32", "3:2:", "2:3:2:3", "3:2 "}) {
    EXPECT_FALSE(minihost::bmm::ParseCadence(bad).has_value()) << bad;
  }
}

}  // namespace

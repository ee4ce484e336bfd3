#include "minihost/render/pulldown_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using minihost::FilmFrameOfField;
using minihost::PulldownLayout;
using minihost::VideoFrameCount;
using minihost::bmm::Cadence;

struct LayoutCase {
  std::string name;
  PulldownLayout layout;
  std::vector<int64_t> fieldFilms;  // the film frame of each output field from 0
  int64_t videoFrames;
};

// Fields in recording order, two per video frame: 3:2 gives A A B B B C C D D D, 2:3:3:2
// A A B B B C C C D D; a phase starts the output that many video frames into the cycle.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"ThreeTwoPhase0", {Cadence::k32, 0, 0, 7, 0}, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4}, 10},
      // From B's third field: it counts as the first film frame shown.
      {"ThreeTwoPhase2", {Cadence::k32, 2, 0, 7, 0}, {0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5}, 10},
      {"ThreeTwoPhase4", {Cadence::k32, 4, 0, 3, 0}, {0, 0, 1, 1, 2, 2, 2, 3, 3, 3}, 5},
      {"TwoThreeThreeTwoPhase0", {Cadence::k2332, 0, 0, 3, 0}, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3}, 5},
      // From C's second field: C C D D A A B B B.
      {"TwoThreeThreeTwoPhase3", {Cadence::k2332, 3, 0, 3, 0}, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3}, 5},
      // The time line's film frames from 10: the last one is held past its fields.
      {"LaterFilmFrames", {Cadence::k32, 0, 10, 11, 0}, {10, 10, 11, 11, 11, 11}, 3},
      {"OneFilmFrame", {Cadence::k32, 1, 5, 5, 0}, {5, 5, 5, 5}, 2},
  };
}

class PulldownFieldLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PulldownFieldLayout, ShowsEachFilmFrameForItsFields) {
  const LayoutCase& c = GetParam();
  for (size_t field = 0; field < c.fieldFilms.size(); ++field) {
    EXPECT_EQ(FilmFrameOfField(c.layout, static_cast<int64_t>(field)), c.fieldFilms[field])
        << "field " << field;
  }
  EXPECT_EQ(VideoFrameCount(c.layout), c.videoFrames);
}

INSTANTIATE_TEST_SUITE_P(Cadences, PulldownFieldLayout, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& param) {
                           return param.param.name;
                         });

// Every film frame of a long time line is shown, in order, and the last one's fields all fit.
TEST(PulldownFieldLayout, ShowsEveryFilmFrameInOrder) {
  for (Cadence cadence : {Cadence::k32, Cadence::k2332}) {
    for (int phase = 0; phase < 5; ++phase) {
      PulldownLayout layout{cadence, phase, 3, 402, 1};
      const int64_t frames = VideoFrameCount(layout);
      EXPECT_NEAR(static_cast<double>(frames), 400 * 1.25, 2.0);
      int64_t previous = FilmFrameOfField(layout, 0);
      EXPECT_EQ(previous, 3);
      for (int64_t field = 1; field < frames * 2; ++field) {
        int64_t film = FilmFrameOfField(layout, field);
        EXPECT_TRUE(film == previous || film == previous + 1) << field;
        previous = film;
      }
      EXPECT_EQ(previous, 402);
      // The last video frame shows the last film frame in both its fields.
      EXPECT_EQ(FilmFrameOfField(layout, 2 * frames - 2), 402);
    }
  }
  EXPECT_EQ(VideoFrameCount({Cadence::k32, 0, 5, 4, 0}), 0);
}

}  // namespace

// Image lists the texture cannot show answer a status and a one-line error naming the list and
// the line at fault, and leave the texture able to show a sound list. A list of the largest
// frame count allowed is shown at times up to the ends of the 32-bit time line.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/ticks.h"
#include "minihost/bmm/image_limits.h"
#include "tests/hardening/hardening_fixtures.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_probe.h"

namespace hardening_tests {
namespace {

using testing_support::TempDir;

constexpr int kSide = 4;
constexpr uint16_t kRedA = 200;
constexpr uint16_t kRedB = 40;

struct BadList {
  const char* name;
  std::vector<std::string> lines;
  BitmapStatus status;
  const char* reason;
};

const BadList kBadLists[] = {
    {"Empty", {}, kBmmBadFile, "names no image"},
    {"OnlyComments", {"; nothing here", "", "   "}, kBmmBadFile, "names no image"},
    {"NamesItself", {"a.png", "list.ifl 2"}, kBmmBadFile, "line 2 names the list itself"},
    {"NamesAMissingFile", {"a.png", "gone.png"}, kBmmBadFile, "line 2 names a file"},
    {"FirstFileMissing", {"gone.png", "a.png"}, kBmmBadFile, "gone.png"},
    {"RepeatCountZero", {"a.png 0"}, kBmmBadFile, "repeat count of 0"},
    {"RepeatCountBeyondTheLimit", {"a.png 16777217"}, kBmmTooLarge, "repeat count above"},
    {"RepeatCountBeyond64Bits", {"a.png 340282366920938463463374607431768211456"}, kBmmTooLarge,
     "repeat count above"},
    {"RepeatsSummingBeyondTheLimit", {"a.png 16777216", "b.png 1"}, kBmmTooLarge,
     "more than 16777216 frames"},
};

class BadImageListTest : public HardeningTest, public testing::WithParamInterface<BadList> {};

void WriteFrames(const TempDir& dir) {
  testing_support::WriteSolidImage(dir.Path() / "a.png", {kSide, kSide, 3, 8}, {kRedA, 0, 0, 0});
  testing_support::WriteSolidImage(dir.Path() / "b.png", {kSide, kSide, 3, 8}, {kRedB, 0, 0, 0});
}

TEST_P(BadImageListTest, AnswersItsStatusAndLeavesTheTextureUsable) {
  const BadList& c = GetParam();
  TempDir dir;
  WriteFrames(dir);
  const std::string bad = testing_support::WriteTextLines(dir.Path() / "list.ifl", c.lines);
  const std::string good = testing_support::WriteTextLines(dir.Path() / "good.ifl", {"a.png", "b.png"});
  minihost::scene::SceneRoots roots;
  VideoFieldMap* texture = AddTexture(roots);
  texture->SetFilterMode(kFilterNone);

  ExpectRefusedWithOneLine(*texture, bad, c.status, c.reason, kSide);

  texture->SetMapName(good.c_str());
  EXPECT_FLOAT_EQ(RenderFrame(*texture, kSide, kSide, 0).At(2, 2).r, ChannelOf8Bit(kRedA));
  EXPECT_FLOAT_EQ(RenderFrame(*texture, kSide, kSide, 1).At(2, 2).r, ChannelOf8Bit(kRedB));
}

INSTANTIATE_TEST_SUITE_P(Table, BadImageListTest, testing::ValuesIn(kBadLists),
                         [](const testing::TestParamInfo<BadList>& param) {
                           return std::string(param.param.name);
                         });

// The largest list allowed: 2^24 - 1 frames of a, then b. Its duration (2^24 frames of 160 ticks)
// is beyond the 32-bit time line, so b is never reached from time 0; times before the start run
// backwards from the last frame, b.
TEST_F(HardeningTest, ListOfTheLargestFrameCountShowsDefinedFramesUpToTheTimeLinesEnds) {
  TempDir dir;
  WriteFrames(dir);
  const std::string list = testing_support::WriteTextLines(
      dir.Path() / "long.ifl",
      {"a.png " + std::to_string(minihost::bmm::kMaxSequenceFrames - 1), "b.png"});
  minihost::scene::SceneRoots roots;
  VideoFieldMap* texture = AddTexture(roots);
  texture->SetFilterMode(kFilterNone);
  texture->SetMapName(list.c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk) << TheManager->LastError();
  EXPECT_EQ(texture->GetBitmapInfo().lastFrame, minihost::bmm::kMaxSequenceFrames - 1);

  struct Case {
    TimeTicks time;
    uint16_t red;
  };
  constexpr TimeTicks kMax = std::numeric_limits<TimeTicks>::max();
  constexpr TimeTicks kMin = std::numeric_limits<TimeTicks>::min();
  const Case cases[] = {{0, kRedA}, {kMax, kRedA}, {kMax - 1, kRedA}, {-1, kRedB}, {kMin, kRedA}};
  ShadingContext sc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const int32_t frame = texture->MapTimeToFrame(c.time);
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, texture->GetBitmapInfo().lastFrame);
    ASSERT_EQ(texture->LoadFrameForTime(c.time), kBmmOk) << TheManager->LastError();
    EXPECT_FLOAT_EQ(TextureProbe::ColorSampler(*texture).ColorAt(sc, 0.5f, 0.5f).r,
                    ChannelOf8Bit(c.red));
  }
}

}  // namespace
}  // namespace hardening_tests

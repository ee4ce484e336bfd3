// Settings that a scene file can hold but the editor never sets: a field order other than 0 and
// 1, an unknown end condition, a huge playback rate, start times at the ends of the 32-bit range,
// and a rate that is not a number or infinite, which the load treats as damage and leaves at
// 1.0. Loaded from a scene, each renders without failing, at frames across the whole time line,
// and every pixel shows a row of one of the sequence's frames. Set back to sound values, the
// same texture reproduces its frames exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "minihost/core/ticks.h"
#include "tests/hardening/hardening_fixtures.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace hardening_tests {
namespace {

using testing_support::ChannelValues;
using testing_support::TempDir;

constexpr int kSide = 4;
constexpr int kFrames = 3;
constexpr int32_t kTicks = minihost::kDefaultTicksPerFrame;
constexpr TimeTicks kTimeMax = std::numeric_limits<TimeTicks>::max();
constexpr TimeTicks kTimeMin = std::numeric_limits<TimeTicks>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Frame f: its even rows red 20 + 70 f, its odd rows green 20 + 70 f, so that every pixel names
// its frame and field.
ChannelValues FramePixel(int f, int, int y) {
  const auto level = static_cast<uint16_t>(20 + 70 * f);
  return y % 2 == 0 ? ChannelValues{level, 0, 0, 0} : ChannelValues{0, level, 0, 0};
}

std::string WriteSequence(const TempDir& dir) {
  std::vector<std::string> lines;
  for (int f = 0; f < kFrames; ++f) {
    std::string name = "f" + std::to_string(f) + ".png";
    testing_support::WriteImage(dir.Path() / name, {kSide, kSide, 3, 8},
                                [f](int x, int y) { return FramePixel(f, x, y); });
    lines.push_back(name);
  }
  return testing_support::WriteTextLines(dir.Path() / "clip.ifl", lines);
}

bool ShowsARowOfAFrame(const RgbaColor& c) {
  for (int f = 0; f < kFrames; ++f) {
    for (int y : {0, 1}) {
      ChannelValues p = FramePixel(f, 0, y);
      if (c.r == ChannelOf8Bit(p[0]) && c.g == ChannelOf8Bit(p[1]) && c.b == 0.0f) return true;
    }
  }
  return false;
}

// Output frames at the start, around it, and at the first and last frames whose fields both
// lie on the 32-bit time line.
std::vector<int64_t> FramesToRender() {
  return {0, 1, 2, -1, kTimeMax / kTicks - 1, kTimeMin / kTicks};
}

struct OutOfRange {
  const char* name;
  std::function<void(VideoFieldMap&)> set;
  std::function<bool(VideoFieldMap&)> loaded;  // the loaded texture holds what the load kept
};

std::vector<OutOfRange> Cases() {
  using M = VideoFieldMap&;
  return {
      {"FieldOrder5", [](M m) { m.SetFieldOrder(5); }, [](M m) { return m.GetFieldOrder() == 5; }},
      {"FieldOrderNegative", [](M m) { m.SetFieldOrder(-2); },
       [](M m) { return m.GetFieldOrder() == -2; }},
      {"EndConditionMinus1", [](M m) { m.SetEndCondition(-1); },
       [](M m) { return m.GetEndCondition() == -1; }},
      {"EndCondition7", [](M m) { m.SetEndCondition(7); },
       [](M m) { return m.GetEndCondition() == 7; }},
      {"RateNaN", [](M m) { m.SetPlaybackRate(std::nanf("")); },
       [](M m) { return m.GetPlaybackRate() == 1.0f; }},
      {"RateInfinite", [](M m) { m.SetPlaybackRate(kInfinity); },
       [](M m) { return m.GetPlaybackRate() == 1.0f; }},
      {"RateMinusInfinite", [](M m) { m.SetPlaybackRate(-kInfinity); },
       [](M m) { return m.GetPlaybackRate() == 1.0f; }},
      {"RateHuge", [](M m) { m.SetPlaybackRate(3.0e38f); },
       [](M m) { return m.GetPlaybackRate() == 3.0e38f; }},
      {"StartAtTheLatestTime", [](M m) { m.SetStartTime(kTimeMax); },
       [](M m) { return m.GetStartTime() == kTimeMax; }},
      {"StartAtTheEarliestTime", [](M m) { m.SetStartTime(kTimeMin); },
       [](M m) { return m.GetStartTime() == kTimeMin; }},
      {"StartLateWithPingPongAndRateMinus2",
       [](M m) {
         m.SetStartTime(kTimeMax - 1);
         m.SetEndCondition(kEndPingPong);
         m.SetPlaybackRate(-2.0f);
       },
       [](M m) { return m.GetStartTime() == kTimeMax - 1 && m.GetPlaybackRate() == -2.0f; }},
      {"StartEarlyWithHold",
       [](M m) {
         m.SetStartTime(kTimeMin + 1);
         m.SetEndCondition(kEndHold);
       },
       [](M m) { return m.GetStartTime() == kTimeMin + 1; }},
  };
}

class OutOfRangeSettingsTest : public HardeningTest, public testing::WithParamInterface<OutOfRange> {};

TEST_P(OutOfRangeSettingsTest, RenderWithoutFailingAndLeaveTheTextureUsable) {
  const OutOfRange& c = GetParam();
  TempDir dir;
  const std::string clip = WriteSequence(dir);
  std::unique_ptr<SceneLoad> load = LoadSceneBytes(SceneOfOneTexture(clip, [&](VideoFieldMap& m) {
    m.SetFilterMode(kFilterNone);
    c.set(m);
  }));
  ASSERT_TRUE(load->loaded) << load->error;
  VideoFieldMap* texture = load->Texture();
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(c.loaded(*texture));

  for (int64_t frame : FramesToRender()) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(minihost::FieldTime(frame, 1, kTicks).has_value());
    minihost::FrameImage out = RenderFrame(*texture, kSide, kSide, frame);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const RgbaColor& p = out.At(x, y);
        ASSERT_TRUE(ShowsARowOfAFrame(p)) << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
      }
    }
  }

  texture->SetFieldOrder(kFieldOrderEven);
  texture->SetEndCondition(kEndLoop);
  texture->SetPlaybackRate(1.0f);
  texture->SetStartTime(0);
  for (int frame = 0; frame < kFrames; ++frame) {
    minihost::FrameImage out = RenderFrame(*texture, kSide, kSide, frame);
    for (int y = 0; y < kSide; ++y) {
      ChannelValues expected = FramePixel(frame, 0, y);
      EXPECT_FLOAT_EQ(out.At(1, y).r, ChannelOf8Bit(expected[0])) << frame << "," << y;
      EXPECT_FLOAT_EQ(out.At(1, y).g, ChannelOf8Bit(expected[1])) << frame << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeSettingsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OutOfRange>& param) {
                           return std::string(param.param.name);
                         });

// Any field order other than even reads as odd: field order 5 renders what field order 1 does.
TEST_F(HardeningTest, FieldOrderOutsideItsRangeRendersAsOdd) {
  TempDir dir;
  const std::string clip = WriteSequence(dir);
  auto render = [&](int32_t order) {
    std::unique_ptr<SceneLoad> load = LoadSceneBytes(SceneOfOneTexture(clip, [&](VideoFieldMap& m) {
      m.SetFilterMode(kFilterNone);
      m.SetFieldOrder(order);
    }));
    EXPECT_TRUE(load->loaded) << load->error;
    std::vector<RgbaColor> pixels;
    if (load->Texture() == nullptr) return pixels;
    for (int64_t frame : {0, 1}) {
      minihost::FrameImage out = RenderFrame(*load->Texture(), kSide, kSide, frame);
      for (int y = 0; y < kSide; ++y) pixels.push_back(out.At(0, y));
    }
    return pixels;
  };
  const std::vector<RgbaColor> odd = render(kFieldOrderOdd);
  ASSERT_FALSE(odd.empty());
  EXPECT_EQ(render(5), odd);
  EXPECT_EQ(render(-2), odd);
  EXPECT_NE(render(kFieldOrderEven), odd);
}

}  // namespace
}  // namespace hardening_tests

// Scene files damaged bit by bit: every flip of every bit of a small scene either loads, and
// then renders without failing, or is refused with one line naming what was wrong. Nothing of
// a refused file stays alive, and an undamaged scene still loads and renders exactly afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minihost/render/image_writer.h"
#include "tests/hardening/hardening_fixtures.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace hardening_tests {
namespace {

using testing_support::ChannelValues;
using testing_support::TempDir;

constexpr int kSide = 4;
constexpr int kBitsPerByte = 8;

ChannelValues Pattern(int x, int y) {
  return {static_cast<uint16_t>(40 * x + 10), static_cast<uint16_t>(50 * y + 5),
          static_cast<uint16_t>(7 * (x + y)), 0};
}

// What an 8-bit file holds for a rendered channel: NaN and everything below 0 as 0, everything
// from 1 up (infinity too) as 255.
int StoredEightBit(float f) {
  if (!(f > 0.0f)) return 0;
  if (f >= 1.0f) return 255;
  return static_cast<int>(std::lround(f * 255.0f));
}

class SceneDamageTest : public HardeningTest {};

TEST_F(SceneDamageTest, EveryBitFlipLoadsAndRendersOrIsRefusedWithOneLine) {
  TempDir dir;
  std::string image = testing_support::WriteImage(dir.Path() / "a.png", {kSide, kSide, 3, 8}, Pattern);
  // Settings away from their defaults, so that their chunks are in the file to be damaged.
  const Bytes scene = SceneOfOneTexture(image, [](VideoFieldMap& map) {
    map.SetFilterMode(kFilterNone);
    map.SetEndCondition(kEndPingPong);
    map.SetPlaybackRate(2.0f);
    map.SetStartTime(-minihost::kDefaultTicksPerFrame);
    map.SetMonoOutput(1);
    map.SetFieldOrder(kFieldOrderOdd);
  });
  ASSERT_GT(scene.size(), 0u);
  int loaded = 0;
  int refused = 0;
  for (size_t bit = 0; bit < scene.size() * kBitsPerByte; ++bit) {
    Bytes damaged = scene;
    damaged[bit / kBitsPerByte] ^= static_cast<unsigned char>(1u << (bit % kBitsPerByte));
    minihost::ClearMessageBoxLog();
    std::unique_ptr<SceneLoad> load = LoadSceneBytes(damaged);
    if (!load->loaded) {
      ++refused;
      ASSERT_FALSE(load->error.empty()) << "bit " << bit;
      ASSERT_EQ(load->error.find('\n'), std::string::npos) << "bit " << bit << ": " << load->error;
      continue;
    }
    ++loaded;
    if (VideoFieldMap* texture = load->Texture()) {
      // A stored alpha source outside its range is repaired by the load.
      EXPECT_GE(texture->GetAlphaSource(), kAlphaSourceImage) << "bit " << bit;
      EXPECT_LE(texture->GetAlphaSource(), kAlphaSourceNone) << "bit " << bit;
    }
    // Whatever the damaged values (a NaN output level, a huge tiling, a start time far out),
    // rendering answers colours, and each is stored in a file by the documented rule.
    if (auto* map = dynamic_cast<Texmap*>(load->scene.roots->Root(0))) {
      for (int64_t frame : {0, 1}) {
        minihost::FrameImage out = RenderFrame(*map, kSide, kSide, frame);
        for (int y = 0; y < kSide; ++y) {
          for (int x = 0; x < kSide; ++x) {
            const RgbaColor& c = out.At(x, y);
            for (float channel : {c.r, c.g, c.b, c.a}) {
              ASSERT_EQ(minihost::ToEightBit(channel), StoredEightBit(channel)) << "bit " << bit;
            }
          }
        }
      }
    }
  }
  // Both outcomes occur: flips in names and values load, flips in the structure are refused.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);

  // The loader is left as it was: a sound scene of the same image renders it exactly.
  std::unique_ptr<SceneLoad> sound = LoadSceneBytes(
      SceneOfOneTexture(image, [](VideoFieldMap& map) { map.SetFilterMode(kFilterNone); }));
  ASSERT_TRUE(sound->loaded) << sound->error;
  ASSERT_NE(sound->Texture(), nullptr);
  minihost::FrameImage out = RenderFrame(*sound->Texture(), kSide, kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      ChannelValues p = Pattern(x, y);
      EXPECT_FLOAT_EQ(out.At(x, y).r, ChannelOf8Bit(p[0])) << x << "," << y;
      EXPECT_FLOAT_EQ(out.At(x, y).g, ChannelOf8Bit(p[1])) << x << "," << y;
      EXPECT_FLOAT_EQ(out.At(x, y).b, ChannelOf8Bit(p[2])) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace hardening_tests

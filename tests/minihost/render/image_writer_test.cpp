#include "minihost/render/image_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/image_read_back.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

using testing_support::TempDir;

constexpr float kScale = 1.0f / 65536.0f;

TEST(ImageWriter, ChannelValuesComeBackAsTheSourceHeldThem) {
  for (int s = 0; s <= 255; ++s) {
    EXPECT_EQ(ToEightBit(static_cast<float>(257 * s) * kScale), s) << s;
  }
  for (int c = 0; c <= 65535; ++c) {
    ASSERT_EQ(ToSixteenBit(static_cast<float>(c) * kScale), c) << c;
  }
}

TEST(ImageWriter, ValuesOutsideTheRangeAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float f;
    uint8_t eight;
    uint16_t sixteen;
  };
  const Case cases[] = {{-0.5f, 0, 0},      {nan, 0, 0},         {-inf, 0, 0},
                        {1.0f, 255, 65535}, {7.0f, 255, 65535},  {inf, 255, 65535},
                        {0.5f, 128, 32768}, {0.0f, 0, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(ToEightBit(k.f), k.eight) << k.f;
    EXPECT_EQ(ToSixteenBit(k.f), k.sixteen) << k.f;
  }
}

FrameImage Ramp() {
  FrameImage image(3, 2, {});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      uint16_t c = static_cast<uint16_t>(257 * (40 * x + 100 * y + 5));
      image.Row(y)[x] = {c * kScale, (65535 - c) * kScale, 0.25f, 0.75f};
    }
  }
  return image;
}

// The file read back; a file that cannot be read fails the test and gives no pixels.
std::vector<uint16_t> ReadBack(const std::string& file, int* channels, std::string* format) {
  testing_support::ImageReadBack image = testing_support::ReadImageBack(file);
  EXPECT_TRUE(image.Read()) << image.error;
  *channels = image.channels;
  *format = image.fileFormat;
  return image.pixels;
}

TEST(ImageWriter, WritesSixteenBitsWithAlphaWhereTheFormatHoldsThem) {
  TempDir folder;
  const FrameImage image = Ramp();
  std::string error;
  const std::string file = folder.File("ramp.png");
  ASSERT_TRUE(WriteFrameImage(file, image, OutputDepth::k16, &error)) << error;
  int channels = 0;
  std::string format;
  std::vector<uint16_t> pixels = ReadBack(file, &channels, &format);
  ASSERT_EQ(channels, 4);
  EXPECT_EQ(format, "uint16");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint16_t* p = &pixels[(static_cast<size_t>(y) * 3 + x) * 4];
      const RgbaColor& c = image.At(x, y);
      EXPECT_EQ(p[0], ToSixteenBit(c.r));
      EXPECT_EQ(p[1], ToSixteenBit(c.g));
      EXPECT_EQ(p[2], 16384);
      EXPECT_EQ(p[3], 49152);
    }
  }
}

TEST(ImageWriter, EightBitsWhenAskedOrWhenTheFormatHoldsNoMore) {
  TempDir folder;
  const FrameImage image = Ramp();
  struct Case {
    const char* name;
    OutputDepth depth;
    int channels;
    bool lossless;
  };
  const Case cases[] = {{"ramp8.png", OutputDepth::k8, 4, true},
                        {"ramp.jpg", OutputDepth::k16, 3, false}};
  for (const Case& k : cases) {
    std::string error;
    const std::string file = folder.File(k.name);
    ASSERT_TRUE(WriteFrameImage(file, image, k.depth, &error)) << error;
    int channels = 0;
    std::string format;
    std::vector<uint16_t> pixels = ReadBack(file, &channels, &format);
    EXPECT_EQ(format, "uint8") << k.name;
    ASSERT_EQ(channels, k.channels) << k.name;
    if (!k.lossless) continue;
    // Read back at 16 bits, an 8-bit s is 257 × s.
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(pixels[static_cast<size_t>(x) * channels], 257 * ToEightBit(image.At(x, 0).r));
    }
  }
}

TEST(ImageWriter, AFileThatCannotBeWrittenNamesItself) {
  TempDir folder;
  std::string error;
  EXPECT_FALSE(WriteFrameImage(folder.File("frame.unknownformat"), Ramp(), OutputDepth::k16,
                               &error));
  EXPECT_NE(error.find("frame.unknownformat"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WriteFrameImage(folder.File("missing/folder/frame.png"), Ramp(),
                               OutputDepth::k16, &error));
  EXPECT_NE(error.find("frame.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace minihost

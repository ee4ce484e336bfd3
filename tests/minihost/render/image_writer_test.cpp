/*
 * Takes float images through conversion to output samples and out to real image files in temporary
 * folders, then reads the files back and compares. ToEightBit and ToSixteenBit are pinned value by
 * value first, because later tests use them to work out what files and OutputPixels buffers must
 * hold. The remaining tests cover the layout chosen for a file name and depth, conversion with and
 * without a pool, what a write leaves in its folder, and errors that name the file.
 */
#include "minihost/render/image_writer.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "minihost/process/task_pool.h"
#include "minihost/render/output_pixels.h"
#include "tests/support/image_read_back.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

using testing_support::TempDir;

// One step of the 16-bit scale, on which 1.0 stands for 65536, so the top sample 65535 lies just
// below 1.0.
constexpr float kScale = 1.0f / 65536.0f;

TEST(ImageWriter, ChannelValuesComeBackAsTheSourceHeldThem) {
  for (int s = 0; s <= 255; ++s) {
    // An 8-bit s widened to 16 bits is 257 * s. For s = 128 that is 32896 / 65536 = 0.50195, and
    // times 255 it is 127.998, which rounds back to 128.
    EXPECT_EQ(ToEightBit(static_cast<float>(257 * s) * kScale), s) << s;
  }
  // A 16-bit integer over a power of two is exact in a float, so each sample must come back
  // unchanged.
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
  // NaN goes to 0 along with the negative values. 0.5 scales to 127.5, which rounds up to 128, and
  // 1.0 scales to 65536, one more than 16 bits hold, so it stops at 65535.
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
      // The factor after 257 runs from 5 to 185, so the product stays within 16 bits (at most
      // 47545) and matches an exact 8-bit level.
      uint16_t c = static_cast<uint16_t>(257 * (40 * x + 100 * y + 5));
      image.Row(y)[x] = {c * kScale, (65535 - c) * kScale, 0.25f, 0.75f};
    }
  }
  return image;
}

// The file read back; a file that cannot be read fails the test and gives no pixels.
std::vector<uint16_t> ReadBack(const std::string& file, int* channels, std::string* format) {
  testing_support::ImageReadBack image = testing_support::ReadImageBack(file);
  // This has to be an EXPECT: gtest's ASSERT macros return without a value, which a function
  // returning a vector cannot do.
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
  // The indexing below takes four samples to a pixel, so another channel count must end the test
  // here.
  ASSERT_EQ(channels, 4);
  EXPECT_EQ(format, "uint16");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint16_t* p = &pixels[(static_cast<size_t>(y) * 3 + x) * 4];
      const RgbaColor& c = image.At(x, y);
      EXPECT_EQ(p[0], ToSixteenBit(c.r));
      EXPECT_EQ(p[1], ToSixteenBit(c.g));
      // Blue comes back as 0.25 * 65536, not scaled down by the 0.75 alpha stored beside it.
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
  // JPEG holds 8 bits and no alpha here, so a request for 16 bits ends as three uint8 channels.
  // Its compression changes values, so only the PNG samples are compared.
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

TEST(ImageWriter, TheLayoutIsWhatTheFormatSettlesOn) {
  struct Case {
    const char* name;
    OutputDepth depth;
    PixelLayout layout;
  };
  const Case cases[] = {{"f.png", OutputDepth::k16, {OutputSample::kSixteenBit, 4}},
                        {"f.png", OutputDepth::k8, {OutputSample::kEightBit, 4}},
                        {"f.jpg", OutputDepth::k16, {OutputSample::kEightBit, 3}},
                        {"f.exr", OutputDepth::k16, {OutputSample::kFloat, 4}}};
  TempDir folder;
  for (const Case& k : cases) {
    // Starts as a layout that no row expects, so a call that left it untouched would fail.
    PixelLayout layout{OutputSample::kFloat, 1};
    std::string error;
    ASSERT_TRUE(ImageFileLayout(folder.File(k.name), k.depth, &layout, &error)) << error;
    EXPECT_TRUE(layout == k.layout) << k.name << " " << static_cast<int>(k.depth);
  }
  // Finding the layout writes no file.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  PixelLayout layout;
  std::string error;
  EXPECT_FALSE(ImageFileLayout(folder.File("f.unknownformat"), OutputDepth::k8, &layout, &error));
  EXPECT_NE(error.find("f.unknownformat"), std::string::npos) << error;
}

TEST(ImageWriter, ConvertedPixelsAreTheSameOnAnyNumberOfThreads) {
  FrameImage image(37, 41, {});
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      // f runs from -0.1 to about 0.91, and 1 - f from 1.1 downwards, so the integer layouts meet
      // values on both sides of their range.
      const float f = static_cast<float>(x * 41 + y) / 1500.0f - 0.1f;
      image.Row(y)[x] = {f, 1.0f - f, f * f, 0.5f};
    }
  }
  TaskPool pool(3);
  for (PixelLayout layout : {PixelLayout{OutputSample::kEightBit, 4},
                             PixelLayout{OutputSample::kSixteenBit, 3},
                             PixelLayout{OutputSample::kFloat, 4}}) {
    OutputPixels alone;
    alone.ConvertFrom(image, layout, nullptr);
    OutputPixels shared;
    shared.ConvertFrom(image, layout, &pool);
    const size_t bytes = alone.RowBytes() * static_cast<size_t>(alone.Height());
    // Ties the buffer's own size to OutputFrameBytes before that many bytes are compared.
    ASSERT_EQ(bytes, OutputFrameBytes(37, 41, layout));
    EXPECT_EQ(std::memcmp(alone.Data(), shared.Data(), bytes), 0);
    // Row 3, pixel 5, red, as the single-value conversions give it.
    const unsigned char* row = alone.Row(3);
    const float red = image.At(5, 3).r;
    switch (layout.sample) {
      case OutputSample::kEightBit:
        // The factor is this layout's channel count: 4 here and 3 in the 16-bit case. After the
        // casts below, the index counts samples, not bytes.
        EXPECT_EQ(row[5 * 4], ToEightBit(red));
        break;
      case OutputSample::kSixteenBit:
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(row)[5 * 3], ToSixteenBit(red));
        break;
      case OutputSample::kFloat:
        EXPECT_EQ(reinterpret_cast<const float*>(row)[5 * 4], red);
        break;
    }
  }
}

// Formats whose encoder can only write to a named file (SGI) write through the path of
// the output's own temporary file; what they wrote reads back, and nothing else is left.
TEST(ImageWriter, EncodersThatWriteByNameWriteTheOutputsOwnFile) {
  const int width = 5, height = 3;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // The product wraps at 256, but 17 is odd, so all 45 bytes differ and a swapped channel, pixel
  // or row would show.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 17);
  for (const char* name : {"a.png", "a.sgi"}) {
    SCOPED_TRACE(name);
    TempDir folder;
    std::string error;
    ASSERT_TRUE(WriteRgb8Image(folder.File(name), width, height, rgb.data(), &error)) << error;
    auto in = OIIO::ImageInput::open(folder.File(name));
    ASSERT_TRUE(in) << OIIO::geterror();
    ASSERT_EQ(in->spec().width, width);
    ASSERT_EQ(in->spec().height, height);
    std::vector<uint8_t> back(rgb.size());
    // Asks for channels 0 up to but not including 3 of the first subimage, as bytes, to match the
    // buffer written.
    ASSERT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, back.data()));
    EXPECT_EQ(back, rgb);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      ++entries;
    }
    // One entry is the output itself; a temporary file left behind would make it two.
    EXPECT_EQ(entries, 1u);
  }
}

TEST(ImageWriter, AFileThatCannotBeWrittenNamesItself) {
  TempDir folder;
  std::string error;
  EXPECT_FALSE(WriteFrameImage(folder.File("frame.unknownformat"), Ramp(), OutputDepth::k16,
                               &error));
  EXPECT_NE(error.find("frame.unknownformat"), std::string::npos) << error;
  error.clear();
  // Here the format is known and the folder is missing, so the failure comes from the path and not
  // from the choice of encoder.
  EXPECT_FALSE(WriteFrameImage(folder.File("missing/folder/frame.png"), Ramp(),
                               OutputDepth::k16, &error));
  EXPECT_NE(error.find("frame.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace minihost

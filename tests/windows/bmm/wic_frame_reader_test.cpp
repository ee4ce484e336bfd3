// The bitmap manager's frame reader on Windows: PNG, TIFF, BMP and JPEG through the platform's
// codecs, every pixel as the file stores it (8-bit s as 257 × s), and damaged files refused
// with the file named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::bmm::FrameReader;
using minihost::bmm::OpenFrameReader;
using minihost::bmm::PixelStorage;
using testing_support::ChannelValues;
using testing_support::ImageShape;

// A pattern with every channel different at every pixel, within 8 bits when bits is 8.
ChannelValues Pattern(int x, int y, int bits) {
  // At 16 bits the 257 spreads 0..255 over 0..65535, and the x added to red and the y added to
  // blue make the low byte differ from the high one. Pixel (1, 2) has red 23 at 8 bits and 23 *
  // 257 + 1 = 5912 at 16, a value that a reader passing through 8 bits would lose.
  const int scale = bits == 16 ? 257 : 1;
  // The remainder is taken before scaling. The last term must not go negative, since a negative
  // remainder would wrap in the cast; at x = 12, y = 6 it is 255 - 84 - 6 = 165.
  return {static_cast<uint16_t>((x * 17 + y * 3) % 256 * scale + (bits == 16 ? x : 0)),
          static_cast<uint16_t>((x * 5 + y * 29) % 256 * scale),
          static_cast<uint16_t>((x + y) * 11 % 256 * scale + (bits == 16 ? y : 0)),
          static_cast<uint16_t>((255 - x * 7 - y) % 256 * scale)};
}

// What the storage holds for a written pixel.
BMM_Color_64 Expected(ChannelValues v, int channels, int bits) {
  // 16-bit values pass through unchanged, so the lambda serves both depths.
  const int widen = bits == 8 ? 257 : 1;
  auto w = [widen](uint16_t c) { return static_cast<uint16_t>(c * widen); };
  // Grey fills the three colour channels, and a shape without alpha reads as opaque. With two
  // channels the second value is the alpha, not green.
  if (channels == 1) return {w(v[0]), w(v[0]), w(v[0]), 65535};
  if (channels == 2) return {w(v[0]), w(v[0]), w(v[0]), w(v[1])};
  // The typed 65535 keeps the conditional's result a uint16_t; a plain literal would make it an
  // int, which brace initialisation of a 16-bit field rejects as narrowing.
  return {w(v[0]), w(v[1]), w(v[2]), channels == 4 ? w(v[3]) : uint16_t{65535}};
}

// The name serves as both the file name and the trace label of a failing case.
struct LosslessCase {
  const char* name;
  int channels;
  int bits;
};

class WicFrameReaderTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so files of one test do not meet those of
  // another.
  testing_support::TempDir dir;
};

TEST_F(WicFrameReaderTest, LosslessFormatsReadBackExactly) {
  const LosslessCase cases[] = {
      {"grey8.png", 1, 8},   {"rgb8.png", 3, 8},   {"rgba8.png", 4, 8},   {"rgb16.png", 3, 16},
      {"rgba16.png", 4, 16}, {"grey16.png", 1, 16}, {"greyalpha8.png", 2, 8},
      {"rgb8.tif", 3, 8},    {"rgba8.tif", 4, 8},  {"rgb16.tif", 3, 16},  {"rgba16.tif", 4, 16},
      {"rgb8.bmp", 3, 8},
  };
  // Unequal sides expose a swapped width and height. Thirteen RGB pixels take 39 bytes, so the BMP
  // case also has a padding byte at the end of each row.
  constexpr int kWidth = 13;
  constexpr int kHeight = 7;
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int bits = c.bits;
    const std::string file = testing_support::WriteImage(
        dir.Path() / c.name, {kWidth, kHeight, c.channels, bits},
        [bits](int x, int y) { return Pattern(x, y, bits); });
    std::unique_ptr<FrameReader> reader;
    const auto opened = OpenFrameReader(file, &reader);
    ASSERT_FALSE(opened.Failed()) << opened.text;
    EXPECT_EQ(reader->Header().width, kWidth);
    EXPECT_EQ(reader->Header().height, kHeight);
    // The fixture writer stores grey with alpha as RGBA, so the two-channel case must report alpha
    // as well.
    EXPECT_EQ(reader->Header().hasAlpha, c.channels == 2 || c.channels == 4);
    EXPECT_FALSE(reader->Header().movie);
    // The storage has the frame's own size, which keeps scaling out of the exact comparison.
    PixelStorage storage(kWidth, kHeight);
    const auto read = reader->ReadFrame(0, &storage);
    ASSERT_FALSE(read.Failed()) << read.text;
    // Mismatches are counted so that a wrongly decoded frame gives one failure per case instead of
    // up to 91.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!(storage.Row(y)[x] == Expected(Pattern(x, y, bits), c.channels, bits))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Frame numbers start at 0, so 1 is the first number past the end.
    EXPECT_TRUE(reader->ReadFrame(1, &storage).Failed()) << "a still image has one frame";
  }
}

// PNG stores 16-bit values high byte first. A file made by hand, not by the encoder under
// test, pins the reader's byte order: one RGB pixel 0x0102, 0x0304, 0x0506.
TEST_F(WicFrameReaderTest, SixteenBitPngValuesAreReadInTheFilesByteOrder) {
  const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00, 0xC0,
      0xE7, 0x8F, 0x9D, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60,
      0x64, 0x62, 0x66, 0x61, 0x65, 0x03, 0x00, 0x00, 0x3F, 0x00, 0x16, 0x21, 0xBA, 0xD4, 0x54,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const std::string file = testing_support::WriteBytes(dir.Path() / "made.png", png);
  std::unique_ptr<FrameReader> reader;
  ASSERT_FALSE(OpenFrameReader(file, &reader).Failed());
  PixelStorage storage(1, 1);
  ASSERT_FALSE(reader->ReadFrame(0, &storage).Failed());
  // The two bytes of each channel differ, so a swapped read would show, with 0x0201 in place of
  // 0x0102.
  EXPECT_EQ(storage.Row(0)[0], (BMM_Color_64{0x0102, 0x0304, 0x0506, 65535}));
  // And what the host writes reads back the same way, high byte first in the file.
  const std::string written = testing_support::WriteSolidImage(dir.Path() / "written.png",
                                                               {1, 1, 3, 16}, {0x0102, 0x0304, 0x0506, 0});
  // The reader's order is settled above, so this settles the writer's. A round trip alone would
  // also pass if both sides swapped the bytes.
  ASSERT_FALSE(OpenFrameReader(written, &reader).Failed());
  ASSERT_FALSE(reader->ReadFrame(0, &storage).Failed());
  EXPECT_EQ(storage.Row(0)[0], (BMM_Color_64{0x0102, 0x0304, 0x0506, 65535}));
}

TEST_F(WicFrameReaderTest, JpegReadsCloseToWhatWasWritten) {
  const std::string file =
      testing_support::WriteSolidImage(dir.Path() / "grey.jpg", {16, 16, 3, 8}, {128, 64, 200, 0});
  std::unique_ptr<FrameReader> reader;
  ASSERT_FALSE(OpenFrameReader(file, &reader).Failed());
  EXPECT_FALSE(reader->Header().hasAlpha);
  PixelStorage storage(16, 16);
  ASSERT_FALSE(reader->ReadFrame(0, &storage).Failed());
  // One pixel is enough because the image is a single colour; its three channel values differ, so
  // exchanged channels would fail.
  const BMM_Color_64 centre = storage.Row(8)[8];
  // JPEG is lossy, so the tolerance is four 8-bit steps: 4 * 257 = 1028 around 128 * 257 = 32896.
  EXPECT_NEAR(centre.r, 128 * 257, 4 * 257);
  EXPECT_NEAR(centre.g, 64 * 257, 4 * 257);
  EXPECT_NEAR(centre.b, 200 * 257, 4 * 257);
  EXPECT_EQ(centre.a, 65535);
}

TEST_F(WicFrameReaderTest, AFrameOfAnotherSizeIsScaledToTheStorage) {
  const std::string file = testing_support::WriteImage(
      dir.Path() / "small.png", {2, 2, 3, 8},
      [](int x, int y) { return ChannelValues{static_cast<uint16_t>(x * 100), static_cast<uint16_t>(y * 100), 0, 0}; });
  std::unique_ptr<FrameReader> reader;
  ASSERT_FALSE(OpenFrameReader(file, &reader).Failed());
  PixelStorage storage(4, 4);
  ASSERT_FALSE(reader->ReadFrame(0, &storage).Failed());
  // Red follows x and green follows y, so the two axes are checked apart. Doubling the size makes
  // a 2 by 2 block of each source pixel: column 3 comes from source column 1, which holds 100.
  EXPECT_EQ(storage.Row(0)[0].r, 0);
  EXPECT_EQ(storage.Row(0)[3].r, 100 * 257);
  EXPECT_EQ(storage.Row(3)[0].g, 100 * 257);
  // Row 1 still belongs to source row 0. Blending with the row below would give something between
  // 0 and 25700 here.
  EXPECT_EQ(storage.Row(1)[1].g, 0);
}

TEST_F(WicFrameReaderTest, BadFilesAreRefusedWithTheirName) {
  const std::string missing = (dir.Path() / "missing.png").string();
  const std::string empty = testing_support::WriteBytes(dir.Path() / "empty.png", {});
  const std::string garbage =
      testing_support::WriteBytes(dir.Path() / "garbage.png", {'n', 'o', 't', ' ', 'a', 'n'});
  for (const std::string& file : {missing, empty, garbage}) {
    // A new null pointer per file, so the null check below cannot be disturbed by an earlier
    // round.
    std::unique_ptr<FrameReader> reader;
    const auto error = OpenFrameReader(file, &reader);
    EXPECT_TRUE(error.Failed()) << file;
    EXPECT_EQ(reader, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the result is 0 or npos.
    EXPECT_EQ(error.text.rfind(file + ": ", 0), 0u) << error.text;
  }
}

}  // namespace

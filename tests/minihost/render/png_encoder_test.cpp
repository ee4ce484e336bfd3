// The PNG encoder: every channel count at both depths, at sizes that make odd rows, comes back
// value for value through OpenImageIO and, for colour, through FFmpeg's decoder; what cannot
// be a PNG image is refused with a reason.
#include "minihost/render/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_read_back.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

struct Shape {
  int width;
  int height;
  int channels;
  int bits;
};

// Values that change from pixel to pixel and row to row in every byte (16-bit values differ in
// both bytes), so that a filter or byte order slip shows.
uint16_t Value(int x, int y, int c, int bits) {
  const uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729 + c * 1299709) * 2654435761u;
  return static_cast<uint16_t>(bits == 8 ? (v >> 24) : (v >> 16));
}

// The pixels of shape, with rows padded by `padding` bytes that the encoder must skip.
std::vector<unsigned char> Pixels(const Shape& s, size_t padding, size_t* rowBytes) {
  const size_t valueBytes = static_cast<size_t>(s.bits / 8);
  *rowBytes = static_cast<size_t>(s.width) * s.channels * valueBytes + padding;
  std::vector<unsigned char> bytes(*rowBytes * s.height, 0xEE);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      for (int c = 0; c < s.channels; ++c) {
        unsigned char* at = &bytes[y * *rowBytes + (static_cast<size_t>(x) * s.channels + c) * valueBytes];
        const uint16_t v = Value(x, y, c, s.bits);
        if (s.bits == 8) {
          *at = static_cast<unsigned char>(v);
        } else {
          std::memcpy(at, &v, sizeof v);
        }
      }
    }
  }
  return bytes;
}

std::string Encode(const Shape& s, const std::string& file) {
  size_t rowBytes = 0;
  const std::vector<unsigned char> pixels = Pixels(s, 3, &rowBytes);
  EncodedPng encoded;
  std::string error;
  if (!EncodePng({s.width, s.height, s.channels, s.bits, pixels.data(), rowBytes}, &encoded,
                 &error)) {
    return error;
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  return {};
}

const Shape kShapes[] = {
    {1, 1, 1, 8},  {5, 3, 2, 8},   {17, 9, 3, 8},  {64, 48, 4, 8},
    {1, 7, 1, 16}, {6, 5, 2, 16},  {33, 4, 3, 16}, {31, 29, 4, 16},
};

TEST(PngEncoder, EveryShapeComesBackThroughOpenImageIO) {
  testing_support::TempDir folder;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " +
                 std::to_string(s.channels) + " channels of " + std::to_string(s.bits) + " bits");
    const std::string file = folder.File("shape.png");
    ASSERT_EQ(Encode(s, file), "");
    const testing_support::ImageReadBack back = testing_support::ReadImageBack(file);
    ASSERT_TRUE(back.Read()) << back.error;
    ASSERT_EQ(back.width, s.width);
    ASSERT_EQ(back.height, s.height);
    ASSERT_EQ(back.channels, s.channels);
    EXPECT_EQ(back.fileFormat, s.bits == 8 ? "uint8" : "uint16");
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        for (int c = 0; c < s.channels; ++c) {
          const uint16_t v = Value(x, y, c, s.bits);
          ASSERT_EQ(back.At(x, y, c), s.bits == 8 ? v * 257 : v) << x << "," << y << " c" << c;
        }
      }
    }
  }
}

TEST(PngEncoder, ColourComesBackThroughFfmpeg) {
  testing_support::TempDir folder;
  for (const Shape& s : kShapes) {
    if (s.channels < 3) continue;  // FFmpeg turns grey into colour by its own arithmetic
    SCOPED_TRACE(std::to_string(s.channels) + " channels of " + std::to_string(s.bits) + " bits");
    const std::string file = folder.File("colour.png");
    ASSERT_EQ(Encode(s, file), "");
    const std::string raw = testing_support::RunFfmpeg(
        {"-i", file, "-f", "rawvideo", "-pix_fmt", s.bits == 8 ? "rgba" : "rgba64le", "-"});
    const size_t valueBytes = static_cast<size_t>(s.bits / 8);
    ASSERT_EQ(raw.size(), static_cast<size_t>(s.width) * s.height * 4 * valueBytes);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          const size_t at = ((static_cast<size_t>(y) * s.width + x) * 4 + c) * valueBytes;
          uint16_t got = static_cast<unsigned char>(raw[at]);
          if (s.bits == 16) got |= static_cast<uint16_t>(static_cast<unsigned char>(raw[at + 1]) << 8);
          const uint16_t opaque = s.bits == 8 ? 0xFF : 0xFFFF;
          ASSERT_EQ(got, c < s.channels ? Value(x, y, c, s.bits) : opaque)
              << x << "," << y << " c" << c;
        }
      }
    }
  }
}

TEST(PngEncoder, RefusesWhatCannotBeAPngImage) {
  const unsigned char pixel[8] = {};
  const PngPixels refused[] = {
      {0, 1, 3, 8, pixel, 3},  {1, 0, 3, 8, pixel, 3},  {-4, 1, 3, 8, pixel, 3},
      {1, 1, 5, 8, pixel, 5},  {1, 1, 0, 8, pixel, 0},  {1, 1, 3, 12, pixel, 6},
  };
  for (const PngPixels& p : refused) {
    EncodedPng file(3, 1);
    std::string error;
    EXPECT_FALSE(EncodePng(p, &file, &error)) << p.width << "x" << p.height << " " << p.channels;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(file.empty());
  }
}

}  // namespace
}  // namespace minihost

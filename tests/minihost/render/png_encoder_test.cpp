// The PNG encoder: every channel count at both depths, at sizes that make odd rows, of noise
// and of smooth pictures (whose rows suit each of PNG's row filters in turn), comes back value
// for value through OpenImageIO and, for colour, through FFmpeg's decoder; what cannot be a
// PNG image is refused with a reason.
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

enum class Pattern { kNoise, kSmooth };

struct Shape {
  int width;
  int height;
  int channels;
  int bits;
  Pattern pattern = Pattern::kNoise;
};

// Noise: values that change from pixel to pixel and row to row in every byte (16-bit values
// differ in both bytes), so that a filter or byte order slip shows. Smooth: rows by turns flat,
// ramps across, copies of the row above, diagonals and curves, each best filtered by another
// filter; 16-bit values spread over both bytes.
uint16_t Value(const Shape& s, int x, int y, int c) {
  if (s.pattern == Pattern::kNoise) {
    const uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729 + c * 1299709) * 2654435761u;
    return static_cast<uint16_t>(s.bits == 8 ? (v >> 24) : (v >> 16));
  }
  uint32_t v = 0;
  switch (y % 5) {
    case 0: v = static_cast<uint32_t>(40 * c + y); break;
    case 1: v = static_cast<uint32_t>(x * (c + 2)); break;
    case 2: v = static_cast<uint32_t>((y - 1) * 3 + (x + y - 1) * 3 + c); break;
    case 3: v = static_cast<uint32_t>((x + y) * 3 + c); break;
    default: v = static_cast<uint32_t>((x * x + 5 * y) / 7 + 9 * c); break;
  }
  return static_cast<uint16_t>(s.bits == 8 ? (v & 0xFF) : (v * 131 + static_cast<uint32_t>(c)) & 0xFFFF);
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
        const uint16_t v = Value(s, x, y, c);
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
    {3, 11, 1, 8, Pattern::kSmooth},   {19, 15, 2, 8, Pattern::kSmooth},
    {45, 21, 3, 8, Pattern::kSmooth},  {101, 33, 4, 8, Pattern::kSmooth},
    {23, 10, 1, 16, Pattern::kSmooth}, {9, 12, 2, 16, Pattern::kSmooth},
    {57, 19, 3, 16, Pattern::kSmooth}, {77, 25, 4, 16, Pattern::kSmooth},
};

std::string Describe(const Shape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + " " +
         std::to_string(s.channels) + " channels of " + std::to_string(s.bits) + " bits, " +
         (s.pattern == Pattern::kNoise ? "noise" : "smooth");
}

TEST(PngEncoder, EveryShapeComesBackThroughOpenImageIO) {
  testing_support::TempDir folder;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(Describe(s));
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
          const uint16_t v = Value(s, x, y, c);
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
    SCOPED_TRACE(Describe(s));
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
          ASSERT_EQ(got, c < s.channels ? Value(s, x, y, c) : opaque)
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

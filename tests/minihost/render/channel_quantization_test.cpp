#include "minihost/render/channel_quantization.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace minihost {
namespace {

// The conversions as first written, through the library's rounding: the integer and vector
// forms must agree with them on every input.
uint8_t ReferenceEightBit(float f) {
  const double c = !(f > 0.0f) ? 0.0 : (f < 1.0f ? f : 1.0);
  return static_cast<uint8_t>(std::round(c * 255.0));
}

uint16_t ReferenceSixteenBit(float f) {
  const double c = !(f > 0.0f) ? 0.0 : (f < 1.0f ? f : 1.0);
  const double scaled = std::round(c * 65536.0);
  return static_cast<uint16_t>(scaled < 65535.0 ? scaled : 65535.0);
}

// Inputs where rounding can go wrong: the floats on both sides of every half step of both
// scales, a sweep over every bit pattern at a stride, and the special values.
std::vector<float> HardInputs() {
  std::vector<float> inputs;
  auto around = [&inputs](double boundary) {
    float f = static_cast<float>(boundary);
    for (int i = 0; i < 8; ++i) f = std::nextafter(f, -1.0f);
    for (int i = 0; i < 17; ++i, f = std::nextafter(f, 2.0f)) inputs.push_back(f);
  };
  for (int k = 0; k < 256; ++k) around((k + 0.5) / 255.0);
  for (int k = 0; k < 65536; ++k) around((k + 0.5) / 65536.0);
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 40009) {
    inputs.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  }
  const float specials[] = {0.0f,
                            -0.0f,
                            1.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::nextafter(1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f)};
  inputs.insert(inputs.end(), std::begin(specials), std::end(specials));
  return inputs;
}

TEST(ChannelQuantization, AgreesWithLibraryRoundingOnHardInputs) {
  for (float f : HardInputs()) {
    ASSERT_EQ(ToEightBit(f), ReferenceEightBit(f)) << std::bit_cast<uint32_t>(f);
    ASSERT_EQ(ToSixteenBit(f), ReferenceSixteenBit(f)) << std::bit_cast<uint32_t>(f);
  }
}

TEST(ChannelQuantization, EveryFloatOfTheUnitRangeAtEightBits) {
  // Every float from 0 to 1 inclusive, by bit pattern.
  for (uint32_t bits = 0; bits <= std::bit_cast<uint32_t>(1.0f); ++bits) {
    const float f = std::bit_cast<float>(bits);
    ASSERT_EQ(ToEightBit(f), ReferenceEightBit(f)) << bits;
  }
}

// Rows of every length up to a few vectors, so that both the vector loop and the pixels left
// over after it are checked, at both channel counts.
TEST(ChannelQuantization, RowsConvertAsEachChannelDoes) {
  const std::vector<float> inputs = HardInputs();
  std::vector<RgbaColor> pixels;
  for (size_t i = 0; i + 3 < inputs.size(); i += 4) {
    pixels.push_back({inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3]});
  }
  for (int channels : {3, 4}) {
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, pixels.size()}) {
      std::vector<uint8_t> eight(count * channels + 1, 0xAB);
      std::vector<uint16_t> sixteen(count * channels + 1, 0xABCD);
      ConvertToEightBit(pixels.data(), count, channels, eight.data());
      ConvertToSixteenBit(pixels.data(), count, channels, sixteen.data());
      for (size_t i = 0; i < count; ++i) {
        const float values[] = {pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a};
        for (int c = 0; c < channels; ++c) {
          const size_t at = i * channels + c;
          ASSERT_EQ(eight[at], ReferenceEightBit(values[c])) << count << " " << at;
          ASSERT_EQ(sixteen[at], ReferenceSixteenBit(values[c])) << count << " " << at;
        }
      }
      // Nothing past the row is written.
      EXPECT_EQ(eight.back(), 0xAB);
      EXPECT_EQ(sixteen.back(), 0xABCD);
    }
  }
}

// Each instruction path forced in turn: every path converts rows of every length around its
// vector widths (two pixels for the baseline, four for AVX2) as each channel does. A machine
// without AVX2 skips that path and says so.
TEST(ChannelQuantization, EveryPathConvertsRowsAlike) {
  const std::vector<float> inputs = HardInputs();
  std::vector<RgbaColor> pixels;
  for (size_t i = 0; i + 3 < inputs.size(); i += 4) {
    pixels.push_back({inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3]});
  }
  const struct {
    ConversionPath path;
    const char* name;
  } paths[] = {{ConversionPath::kBaseline, "baseline"}, {ConversionPath::kAvx2, "AVX2"}};
  bool skipped = false;
  for (const auto& p : paths) {
    if (!ConversionPathAvailable(p.path)) {
      skipped = true;
      continue;
    }
    SCOPED_TRACE(p.name);
    for (int channels : {3, 4}) {
      for (size_t count : {size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{6}, size_t{8},
                           size_t{9}, size_t{11}, pixels.size() - 1, pixels.size()}) {
        // The row starts one pixel in, so that the vector loads are not aligned.
        const RgbaColor* row = pixels.data() + (count < pixels.size() ? 1 : 0);
        std::vector<uint8_t> eight(count * channels + 1, 0xAB);
        std::vector<uint16_t> sixteen(count * channels + 1, 0xABCD);
        ConvertToEightBit(row, count, channels, eight.data(), p.path);
        ConvertToSixteenBit(row, count, channels, sixteen.data(), p.path);
        for (size_t i = 0; i < count; ++i) {
          const float values[] = {row[i].r, row[i].g, row[i].b, row[i].a};
          for (int c = 0; c < channels; ++c) {
            const size_t at = i * channels + c;
            ASSERT_EQ(eight[at], ReferenceEightBit(values[c])) << count << " " << at;
            ASSERT_EQ(sixteen[at], ReferenceSixteenBit(values[c])) << count << " " << at;
          }
        }
        EXPECT_EQ(eight.back(), 0xAB);
        EXPECT_EQ(sixteen.back(), 0xABCD);
      }
    }
  }
  if (skipped) GTEST_SKIP() << "this processor has no AVX2: only the baseline path was tested";
}

}  // namespace
}  // namespace minihost

// Float channels to the integers image files store, shared by every image writer and the
// viewport's display texture: round(clamp(f, 0, 1) × 255) at 8 bits
// and min(65535, round(clamp(f, 0, 1) × 65536)) at 16 bits, so that a value the texture read as
// c × 2^-16 comes back as c (and an 8-bit s, read as 257 × s, as s). A value that is not a
// number is 0. Rounding is half away from zero.
//
// No library rounding call is needed: a clamped float times 255 or 65536 is exact in double
// precision (24 bits of mantissa times at most 17 bits), and for a non-negative x whose
// binary fraction ends well above double precision, truncating x + 0.5 is round(x). The
// row conversions reach the same values several channels at a time with the processor's
// rounding to nearest (channel_quantization.cpp says why they agree).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"
#include "minihost/process/conversion_path.h"

namespace minihost {

// The channel clamped to [0, 1]; NaN becomes 0 (every comparison with it is false).
inline float ClampedChannel(float f) {
  if (!(f > 0.0f)) return 0.0f;
  return f < 1.0f ? f : 1.0f;
}

inline uint8_t ToEightBit(float f) {
  constexpr double kScale = 255.0;
  return static_cast<uint8_t>(static_cast<int32_t>(ClampedChannel(f) * kScale + 0.5));
}

inline uint16_t ToSixteenBit(float f) {
  constexpr double kScale = 65536.0;
  constexpr int32_t kMax = 65535;
  const int32_t c = static_cast<int32_t>(ClampedChannel(f) * kScale + 0.5);
  return static_cast<uint16_t>(c < kMax ? c : kMax);
}

// Converts count pixels to `channels` values each (4: RGBA; 3: RGB, alpha left out), as
// ToEightBit and ToSixteenBit do, on the best path or on the path given (which must be
// available).
void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out);
void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out);
void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out,
                       ConversionPath path);
void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out,
                         ConversionPath path);

}  // namespace minihost

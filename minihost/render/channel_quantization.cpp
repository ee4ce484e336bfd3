/*
 * Converts rows of float pixels to 8-bit or 16-bit channels. Where SSE4.1 is compiled in, RGBA
 * pixels go through a vector loop in pairs; the scalar loop then continues from the same index,
 * taking an odd last pixel, or every pixel for other channel counts and builds. Both paths must
 * give identical values, so a change to the rounding belongs in both.
 */
#include "minihost/render/channel_quantization.h"

#include <cstring>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace minihost {

namespace {

constexpr int kRgba = 4;

#if defined(__SSE4_1__)
// One pixel's four channels clamped, scaled and rounded as ToEightBit and ToSixteenBit do
// them: the same double-precision products, two lanes at a time. maxps answers its second
// operand when the first is NaN, so NaN becomes 0 before the upper clamp.
inline __m128i RoundedChannels(const RgbaColor& pixel, __m128d scale, __m128d top) {
  __m128 c;
  // Relies on RgbaColor being four consecutive floats in the order r, g, b, a.
  std::memcpy(&c, &pixel, sizeof c);
  c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128d half = _mm_set1_pd(0.5);
  // The top limit matters at full scale: 1.0 at 16 bits gives 65536.5, which is held to 65535.
  const __m128d low = _mm_min_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(c), scale), half), top);
  const __m128d high = _mm_min_pd(
      _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), scale), half), top);
  // Each truncating conversion leaves two integers in its lower half; joined, they are r, g, b, a
  // again.
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
}
#endif

}  // namespace

void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE4_1__)
  if (channels == kRgba) {
    const __m128d scale = _mm_set1_pd(255.0);
    const __m128d top = _mm_set1_pd(255.0);
    // Testing i + 1 < count, not i < count − 1, keeps a count of 0 from wrapping around.
    for (; i + 1 < count; i += 2) {
      const __m128i a = RoundedChannels(in[i], scale, top);
      const __m128i b = RoundedChannels(in[i + 1], scale, top);
      const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_setzero_si128());
      // Writes just the low eight bytes, exactly two pixels, so nothing past the row's end is
      // touched.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * kRgba), bytes);
    }
  }
#endif
  for (; i < count; ++i) {
    const RgbaColor& p = in[i];
    uint8_t* o = out + i * static_cast<size_t>(channels);
    o[0] = ToEightBit(p.r);
    o[1] = ToEightBit(p.g);
    o[2] = ToEightBit(p.b);
    if (channels == kRgba) o[3] = ToEightBit(p.a);
  }
}

void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out) {
  size_t i = 0;
#if defined(__SSE4_1__)
  if (channels == kRgba) {
    const __m128d scale = _mm_set1_pd(65536.0);
    const __m128d top = _mm_set1_pd(65535.0);
    for (; i + 1 < count; i += 2) {
      const __m128i a = RoundedChannels(in[i], scale, top);
      const __m128i b = RoundedChannels(in[i + 1], scale, top);
      // The unaligned store puts no alignment demand on out.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba), _mm_packus_epi32(a, b));
    }
  }
#endif
  for (; i < count; ++i) {
    const RgbaColor& p = in[i];
    uint16_t* o = out + i * static_cast<size_t>(channels);
    o[0] = ToSixteenBit(p.r);
    o[1] = ToSixteenBit(p.g);
    o[2] = ToSixteenBit(p.b);
    if (channels == kRgba) o[3] = ToSixteenBit(p.a);
  }
}

}  // namespace minihost

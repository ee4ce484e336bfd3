#include "minihost/render/channel_quantization.h"

#include <cstring>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define MINIHOST_HAS_AVX2_PATH 1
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
  std::memcpy(&c, &pixel, sizeof c);
  c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d low = _mm_min_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(c), scale), half), top);
  const __m128d high = _mm_min_pd(
      _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), scale), half), top);
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
}
#endif

#if defined(MINIHOST_HAS_AVX2_PATH)
// Two pixels' eight channels clamped, scaled and rounded as RoundedChannels does them, four
// double lanes at a time. With AVX2 alone (no FMA enabled) the multiply and the add stay two
// operations, each rounded as the baseline rounds it: the values are the same.
__attribute__((target("avx2"))) inline void RoundedPair(const RgbaColor* pixels, __m256d scale,
                                                        __m256d top, __m128i* first,
                                                        __m128i* second) {
  __m256 c;
  std::memcpy(&c, pixels, sizeof c);
  c = _mm256_min_ps(_mm256_max_ps(c, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d low = _mm256_min_pd(
      _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(c)), scale), half), top);
  const __m256d high = _mm256_min_pd(
      _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(c, 1)), scale), half),
      top);
  *first = _mm256_cvttpd_epi32(low);
  *second = _mm256_cvttpd_epi32(high);
}

// Four RGBA pixels at a time; answers how many pixels it converted (a multiple of four).
__attribute__((target("avx2"))) size_t EightBitRgbaAvx2(const RgbaColor* in, size_t count,
                                                        uint8_t* out) {
  const __m256d scale = _mm256_set1_pd(255.0);
  const __m256d top = _mm256_set1_pd(255.0);
  size_t i = 0;
  for (; i + 3 < count; i += 4) {
    __m128i a, b, c, d;
    RoundedPair(in + i, scale, top, &a, &b);
    RoundedPair(in + i + 2, scale, top, &c, &d);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_packus_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba), bytes);
  }
  return i;
}

__attribute__((target("avx2"))) size_t SixteenBitRgbaAvx2(const RgbaColor* in, size_t count,
                                                          uint16_t* out) {
  const __m256d scale = _mm256_set1_pd(65536.0);
  const __m256d top = _mm256_set1_pd(65535.0);
  size_t i = 0;
  for (; i + 3 < count; i += 4) {
    __m128i a, b, c, d;
    RoundedPair(in + i, scale, top, &a, &b);
    RoundedPair(in + i + 2, scale, top, &c, &d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba), _mm_packus_epi32(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i + 2) * kRgba), _mm_packus_epi32(c, d));
  }
  return i;
}
#endif

}  // namespace

void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out) {
  ConvertToEightBit(in, count, channels, out, BestConversionPath());
}

void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out) {
  ConvertToSixteenBit(in, count, channels, out, BestConversionPath());
}

void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out,
                       [[maybe_unused]] ConversionPath path) {
  size_t i = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2 && channels == kRgba) i = EightBitRgbaAvx2(in, count, out);
#endif
#if defined(__SSE4_1__)
  if (channels == kRgba) {
    const __m128d scale = _mm_set1_pd(255.0);
    const __m128d top = _mm_set1_pd(255.0);
    for (; i + 1 < count; i += 2) {
      const __m128i a = RoundedChannels(in[i], scale, top);
      const __m128i b = RoundedChannels(in[i + 1], scale, top);
      const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_setzero_si128());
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

void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out,
                         [[maybe_unused]] ConversionPath path) {
  size_t i = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2 && channels == kRgba) i = SixteenBitRgbaAvx2(in, count, out);
#endif
#if defined(__SSE4_1__)
  if (channels == kRgba) {
    const __m128d scale = _mm_set1_pd(65536.0);
    const __m128d top = _mm_set1_pd(65535.0);
    for (; i + 1 < count; i += 2) {
      const __m128i a = RoundedChannels(in[i], scale, top);
      const __m128i b = RoundedChannels(in[i + 1], scale, top);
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

#include "minihost/render/channel_quantization.h"

#include <algorithm>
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

// The row conversions round with the processor's own conversion to the nearest integer (ties
// to even), which the program leaves in its default mode, and reach round-half-away results:
//  - 8 bits: c × 255 is exact in double precision and is a half-integer only for c = 0.5
//    (255 c = k + 1/2 needs c = (2k + 1) / 510, a binary fraction only for 2k + 1 = 255), whose
//    tie 127.5 goes to the even 128, as away from zero does. So the nearest integer of the
//    product is the rounding, without adding a half first.
//  - 16 bits: c × 65536 is exact in single precision, and so is the difference between it and
//    its nearest integer; where that difference is exactly a half, the tie went to the even
//    neighbour below and one is added. 65536 (from c = 1) saturates to 65535 in the packing.
// Every float of [0, 1] gives what ToEightBit and ToSixteenBit give; the clamp first brings
// every other input (NaN to 0: maxps answers its second operand when the first is NaN) there.

#if defined(__SSE4_1__)
inline __m128 ClampedLanes(const RgbaColor& pixel) {
  __m128 c;
  std::memcpy(&c, &pixel, sizeof c);
  return _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

// One pixel's four channels at 8 bits, as 32-bit lanes.
inline __m128i EightBitLanes(const RgbaColor& pixel) {
  const __m128 c = ClampedLanes(pixel);
  const __m128d scale = _mm_set1_pd(255.0);
  const __m128i low = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(c), scale));
  const __m128i high = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), scale));
  return _mm_unpacklo_epi64(low, high);
}

// Channels already multiplied by 65536, rounded half away from zero, as 32-bit lanes (65536
// for 1).
inline __m128i SixteenBitScaled(__m128 scaled) {
  const __m128i nearest = _mm_cvtps_epi32(scaled);
  const __m128 tie = _mm_cmpeq_ps(_mm_sub_ps(scaled, _mm_cvtepi32_ps(nearest)), _mm_set1_ps(0.5f));
  return _mm_sub_epi32(nearest, _mm_castps_si128(tie));  // a tie's mask is -1
}

inline __m128i SixteenBitLanes(const RgbaColor& pixel) {
  return SixteenBitScaled(_mm_mul_ps(ClampedLanes(pixel), _mm_set1_ps(65536.0f)));
}
#endif

#if defined(MINIHOST_HAS_AVX2_PATH)
// Two pixels' eight channels clamped to [0, 1].
__attribute__((target("avx2"))) inline __m256 ClampedPair(const RgbaColor* pixels) {
  __m256 c;
  std::memcpy(&c, pixels, sizeof c);
  return _mm256_min_ps(_mm256_max_ps(c, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}

// Two pixels at 8 bits, as 32-bit lanes, each pixel in one half.
__attribute__((target("avx2"))) inline void EightBitPair(const RgbaColor* pixels, __m128i* first,
                                                         __m128i* second) {
  const __m256 c = ClampedPair(pixels);
  const __m256d scale = _mm256_set1_pd(255.0);
  *first = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(c)), scale));
  *second = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(c, 1)), scale));
}

// Two pixels at 16 bits before saturation, as SixteenBitScaled makes them, eight lanes at once.
__attribute__((target("avx2"))) inline __m256i SixteenBitPair(const RgbaColor* pixels) {
  const __m256 scaled = _mm256_mul_ps(ClampedPair(pixels), _mm256_set1_ps(65536.0f));
  const __m256i nearest = _mm256_cvtps_epi32(scaled);
  const __m256 tie = _mm256_cmp_ps(_mm256_sub_ps(scaled, _mm256_cvtepi32_ps(nearest)),
                                   _mm256_set1_ps(0.5f), _CMP_EQ_OQ);
  return _mm256_sub_epi32(nearest, _mm256_castps_si256(tie));
}

// Four RGBA pixels at a time; answers how many pixels it converted (a multiple of four).
__attribute__((target("avx2"))) size_t EightBitRgbaAvx2(const RgbaColor* in, size_t count,
                                                        uint8_t* out) {
  size_t i = 0;
  for (; i + 3 < count; i += 4) {
    __m128i a, b, c, d;
    EightBitPair(in + i, &a, &b);
    EightBitPair(in + i + 2, &c, &d);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_packus_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba), bytes);
  }
  return i;
}

__attribute__((target("avx2"))) size_t SixteenBitRgbaAvx2(const RgbaColor* in, size_t count,
                                                          uint16_t* out) {
  size_t i = 0;
  for (; i + 3 < count; i += 4) {
    const __m256i ab = SixteenBitPair(in + i);
    const __m256i cd = SixteenBitPair(in + i + 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba),
                     _mm_packus_epi32(_mm256_castsi256_si128(ab), _mm256_extracti128_si256(ab, 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i + 2) * kRgba),
                     _mm_packus_epi32(_mm256_castsi256_si128(cd), _mm256_extracti128_si256(cd, 1)));
  }
  return i;
}
#endif

// Rows of three channels (movie frames, RGB images) are converted as RGBA a piece at a time
// into a buffer that stays in the first-level cache, on the vector paths above, and then packed
// without their alpha: the same values as channel by channel, at a vector path's speed.
constexpr int kRgb = 3;
constexpr size_t kPiecePixels = 256;

#if defined(__SSE4_1__)
// Drops every fourth of sixteen bytes: the alpha of four 8-bit pixels, or of two 16-bit ones
// (bytes 6 and 7, 14 and 15). Twelve bytes stored, the last four of the register unused.
inline void StoreTwelveOfSixteen(__m128i values, __m128i order, void* out) {
  const __m128i packed = _mm_shuffle_epi8(values, order);
  _mm_storel_epi64(static_cast<__m128i*>(out), packed);
  const int last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
  std::memcpy(static_cast<unsigned char*>(out) + 8, &last, sizeof last);
}
#endif

void DropAlpha(const uint8_t* rgba, size_t count, uint8_t* rgb) {
  size_t i = 0;
#if defined(__SSE4_1__)
  const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  for (; i + 3 < count; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * kRgba));
    StoreTwelveOfSixteen(four, order, rgb + i * kRgb);
  }
#endif
  for (; i < count; ++i) std::memcpy(rgb + i * kRgb, rgba + i * kRgba, kRgb);
}

void DropAlpha(const uint16_t* rgba, size_t count, uint16_t* rgb) {
  size_t i = 0;
#if defined(__SSE4_1__)
  const __m128i order = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
  for (; i + 1 < count; i += 2) {
    const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * kRgba));
    StoreTwelveOfSixteen(two, order, rgb + i * kRgb);
  }
#endif
  for (; i < count; ++i) std::memcpy(rgb + i * kRgb, rgba + i * kRgba, kRgb * sizeof *rgb);
}

template <typename Value, typename ConvertRgba>
void ConvertWithoutAlpha(const RgbaColor* in, size_t count, Value* out, ConvertRgba convert) {
  Value rgba[kPiecePixels * kRgba];
  for (size_t done = 0; done < count; done += kPiecePixels) {
    const size_t pixels = std::min(kPiecePixels, count - done);
    convert(in + done, pixels, rgba);
    DropAlpha(rgba, pixels, out + done * kRgb);
  }
}

// Converts count RGBA pixels on the path given: its vector loop, the baseline's, then one by one.
void EightBitRgba(const RgbaColor* in, size_t count, uint8_t* out,
                  [[maybe_unused]] ConversionPath path) {
  size_t i = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2) i = EightBitRgbaAvx2(in, count, out);
#endif
#if defined(__SSE4_1__)
  for (; i + 1 < count; i += 2) {
    const __m128i a = EightBitLanes(in[i]);
    const __m128i b = EightBitLanes(in[i + 1]);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * kRgba), bytes);
  }
#endif
  for (; i < count; ++i) {
    const RgbaColor& p = in[i];
    uint8_t* o = out + i * kRgba;
    o[0] = ToEightBit(p.r);
    o[1] = ToEightBit(p.g);
    o[2] = ToEightBit(p.b);
    o[3] = ToEightBit(p.a);
  }
}

void SixteenBitRgba(const RgbaColor* in, size_t count, uint16_t* out,
                    [[maybe_unused]] ConversionPath path) {
  size_t i = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2) i = SixteenBitRgbaAvx2(in, count, out);
#endif
#if defined(__SSE4_1__)
  for (; i + 1 < count; i += 2) {
    const __m128i a = SixteenBitLanes(in[i]);
    const __m128i b = SixteenBitLanes(in[i + 1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * kRgba), _mm_packus_epi32(a, b));
  }
#endif
  for (; i < count; ++i) {
    const RgbaColor& p = in[i];
    uint16_t* o = out + i * kRgba;
    o[0] = ToSixteenBit(p.r);
    o[1] = ToSixteenBit(p.g);
    o[2] = ToSixteenBit(p.b);
    o[3] = ToSixteenBit(p.a);
  }
}

}  // namespace

void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out) {
  ConvertToEightBit(in, count, channels, out, BestConversionPath());
}

void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out) {
  ConvertToSixteenBit(in, count, channels, out, BestConversionPath());
}

void ConvertToEightBit(const RgbaColor* in, size_t count, int channels, uint8_t* out,
                       ConversionPath path) {
  if (channels == kRgb) {
    ConvertWithoutAlpha(in, count, out, [path](const RgbaColor* from, size_t n, uint8_t* to) {
      EightBitRgba(from, n, to, path);
    });
  } else {
    EightBitRgba(in, count, out, path);
  }
}

void ConvertToSixteenBit(const RgbaColor* in, size_t count, int channels, uint16_t* out,
                         ConversionPath path) {
  if (channels == kRgb) {
    ConvertWithoutAlpha(in, count, out, [path](const RgbaColor* from, size_t n, uint16_t* to) {
      SixteenBitRgba(from, n, to, path);
    });
  } else {
    SixteenBitRgba(in, count, out, path);
  }
}

}  // namespace minihost

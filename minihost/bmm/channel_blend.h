// The arithmetic of a filtered lookup on the four channels of pixels: a weighted sum of four
// pixels, a blend of two results and the rounding back to a pixel. Each has a channel-by-channel
// form and, where SSE4.1 is there, a form that works on all four channels at once; the two give
// the same bits, because each lane makes the same float operations in the same order (products,
// then sums from left to right, never fused) as the channel-by-channel form.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#define MINIHOST_CHANNEL_BLEND_SSE41 1
#endif

#include "host/bitmap.h"

namespace minihost::bmm {

// Four channels in float, in the order r, g, b, a.
struct BlendChannels {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const BlendChannels&) const = default;
};

// The four pixels and their weights of one bilinear lookup.
struct WeightedQuad {
  const BMM_Color_64* p00;
  const BMM_Color_64* p10;
  const BMM_Color_64* p01;
  const BMM_Color_64* p11;
  float w00, w10, w01, w11;
};

namespace channel_blend_internal {

constexpr float kMaxChannel = 65535.0f;
constexpr float kRoundingHalf = 0.5f;

inline float WeightedChannel(const WeightedQuad& q, uint16_t BMM_Color_64::*channel) {
  return q.w00 * float(q.p00->*channel) + q.w10 * float(q.p10->*channel) +
         q.w01 * float(q.p01->*channel) + q.w11 * float(q.p11->*channel);
}

inline uint16_t RoundedChannel(float value) {
  return static_cast<uint16_t>(std::clamp(value + kRoundingHalf, 0.0f, kMaxChannel));
}

}  // namespace channel_blend_internal

// w00 p00 + w10 p10 + w01 p01 + w11 p11 of each channel.
inline BlendChannels WeightedSumByChannel(const WeightedQuad& q) {
  using channel_blend_internal::WeightedChannel;
  return {WeightedChannel(q, &BMM_Color_64::r), WeightedChannel(q, &BMM_Color_64::g),
          WeightedChannel(q, &BMM_Color_64::b), WeightedChannel(q, &BMM_Color_64::a)};
}

// c + (d - c) t of each channel.
inline BlendChannels BlendByChannel(const BlendChannels& c, const BlendChannels& d, float t) {
  return {c.r + (d.r - c.r) * t, c.g + (d.g - c.g) * t, c.b + (d.b - c.b) * t,
          c.a + (d.a - c.a) * t};
}

// Each channel rounded to the nearest 16-bit value and held in [0, 65535]. The channels must not
// be NaN (a weighted sum of pixels with finite weights never is).
inline BMM_Color_64 RoundedPixelByChannel(const BlendChannels& c) {
  using channel_blend_internal::RoundedChannel;
  return {RoundedChannel(c.r), RoundedChannel(c.g), RoundedChannel(c.b), RoundedChannel(c.a)};
}

#if defined(MINIHOST_CHANNEL_BLEND_SSE41)
namespace channel_blend_internal {

inline __m128 PixelLanes(const BMM_Color_64* pixel) {
  const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
  return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(words));
}

inline __m128 Lanes(const BlendChannels& c) { return _mm_setr_ps(c.r, c.g, c.b, c.a); }

inline BlendChannels FromLanes(__m128 lanes) { return std::bit_cast<BlendChannels>(lanes); }

}  // namespace channel_blend_internal

inline BlendChannels WeightedSumAtOnce(const WeightedQuad& q) {
  using namespace channel_blend_internal;
  __m128 sum = _mm_mul_ps(_mm_set1_ps(q.w00), PixelLanes(q.p00));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(q.w10), PixelLanes(q.p10)));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(q.w01), PixelLanes(q.p01)));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(q.w11), PixelLanes(q.p11)));
  return FromLanes(sum);
}

inline BlendChannels BlendAtOnce(const BlendChannels& c, const BlendChannels& d, float t) {
  using namespace channel_blend_internal;
  const __m128 from = Lanes(c);
  const __m128 step = _mm_mul_ps(_mm_sub_ps(Lanes(d), from), _mm_set1_ps(t));
  return FromLanes(_mm_add_ps(from, step));
}

// As RoundedPixelByChannel: for a value that is not NaN, max then min is what the clamp
// answers, truncation is the conversion's, and the packing cannot saturate a value already
// held in [0, 65535].
inline BMM_Color_64 RoundedPixelAtOnce(const BlendChannels& c) {
  using namespace channel_blend_internal;
  const __m128 rounded = _mm_add_ps(Lanes(c), _mm_set1_ps(kRoundingHalf));
  const __m128 held =
      _mm_min_ps(_mm_max_ps(rounded, _mm_setzero_ps()), _mm_set1_ps(kMaxChannel));
  const __m128i whole = _mm_cvttps_epi32(held);
  BMM_Color_64 pixel;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&pixel), _mm_packus_epi32(whole, whole));
  return pixel;
}

inline BlendChannels WeightedSum(const WeightedQuad& q) { return WeightedSumAtOnce(q); }
inline BlendChannels Blend(const BlendChannels& c, const BlendChannels& d, float t) {
  return BlendAtOnce(c, d, t);
}
inline BMM_Color_64 RoundedPixel(const BlendChannels& c) { return RoundedPixelAtOnce(c); }
#else
inline BlendChannels WeightedSum(const WeightedQuad& q) { return WeightedSumByChannel(q); }
inline BlendChannels Blend(const BlendChannels& c, const BlendChannels& d, float t) {
  return BlendByChannel(c, d, t);
}
inline BMM_Color_64 RoundedPixel(const BlendChannels& c) { return RoundedPixelByChannel(c); }
#endif

}  // namespace minihost::bmm

// The filtered lookups' channel arithmetic: the four-channels-at-once forms give the bits of the
// channel-by-channel forms on a table of pixels, weights and blends, and the channel-by-channel
// forms give the values their contracts state.
#include "minihost/bmm/channel_blend.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace minihost::bmm {
namespace {

TEST(ChannelBlend, ChannelByChannelFormsGiveTheStatedValues) {
  const BMM_Color_64 a{100, 200, 300, 400}, b{101, 203, 0, 65535};
  // Equal weights average the four pixels; the halves round up.
  const BlendChannels average = WeightedSumByChannel({&a, &a, &b, &b, 0.25f, 0.25f, 0.25f, 0.25f});
  // Red is (100 + 100 + 101 + 101) / 4 = 100.5 and rounds to 101; alpha is (400 + 65535) / 2 =
  // 32967.5 and rounds to 32968.
  EXPECT_EQ(average, (BlendChannels{100.5f, 201.5f, 150.0f, 32967.5f}));
  EXPECT_EQ(RoundedPixelByChannel(average), (BMM_Color_64{101, 202, 150, 32968}));
  EXPECT_EQ(BlendByChannel({0, 10, 20, 30}, {10, 10, 0, 60}, 0.5f),
            (BlendChannels{5, 10, 10, 45}));
  // Beyond the 16-bit range a channel is held at its ends.
  EXPECT_EQ(RoundedPixelByChannel({-3.0f, 70000.0f, 65534.6f, 0.49f}),
            (BMM_Color_64{0, 65535, 65535, 0}));
}

#if defined(MINIHOST_CHANNEL_BLEND_SSE41)
// Built on the first call and shared after that: 6 chosen pixels with channels at the ends and
// middle of the range, then 26 random ones, 32 in all.
const std::vector<BMM_Color_64>& Pixels() {
  static const std::vector<BMM_Color_64> pixels = [] {
    std::vector<BMM_Color_64> p = {{0, 0, 0, 0},           {65535, 65535, 65535, 65535},
                                   {1, 2, 3, 4},           {32767, 32768, 257, 65534},
                                   {65535, 0, 65535, 0},   {12345, 54321, 777, 40000}};
    // The fixed seed makes the engine give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 65535);
    for (int i = 0; i < 26; ++i) {
      p.push_back({static_cast<uint16_t>(channel(random)), static_cast<uint16_t>(channel(random)),
                   static_cast<uint16_t>(channel(random)), static_cast<uint16_t>(channel(random))});
    }
    return p;
  }();
  return pixels;
}

// Fractions of a pixel as a bilinear lookup makes them, the ends included.
const float kFractions[] = {0.0f, 0.5f, 0.25f, 0.75f, 1e-7f, 0.33333334f, 0.99999994f, 0.1f};

// Compares bit patterns because float equality takes 0.0 and -0.0 as equal and a NaN as unequal to
// itself.
bool SameBits(const BlendChannels& a, const BlendChannels& b) {
  return std::bit_cast<uint32_t>(a.r) == std::bit_cast<uint32_t>(b.r) &&
         std::bit_cast<uint32_t>(a.g) == std::bit_cast<uint32_t>(b.g) &&
         std::bit_cast<uint32_t>(a.b) == std::bit_cast<uint32_t>(b.b) &&
         std::bit_cast<uint32_t>(a.a) == std::bit_cast<uint32_t>(b.a);
}

// Picks four pixels at offsets 0, 1, 5 and 11 from i, wrapping at the table's end, with bilinear
// weights: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375, 0.125. The quad points into p, which must
// outlive it.
WeightedQuad QuadOf(const std::vector<BMM_Color_64>& p, size_t i, float fx, float fy) {
  const size_t n = p.size();
  return {&p[i % n], &p[(i + 1) % n], &p[(i + 5) % n], &p[(i + 11) % n],
          (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
}

TEST(ChannelBlend, AtOnceFormsGiveTheBitsOfTheChannelByChannelForms) {
  const std::vector<BMM_Color_64>& pixels = Pixels();
  int compared = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    for (float fx : kFractions) {
      for (float fy : kFractions) {
        const WeightedQuad quad = QuadOf(pixels, i, fx, fy);
        const BlendChannels sum = WeightedSumByChannel(quad);
        ASSERT_TRUE(SameBits(WeightedSumAtOnce(quad), sum)) << i << " " << fx << " " << fy;
        ASSERT_EQ(RoundedPixelAtOnce(sum), RoundedPixelByChannel(sum)) << i;
        // The second end of the blend starts three pixels on with fx and fy swapped, so the two
        // ends come from different quads; fx also serves as the blend amount.
        const BlendChannels other = WeightedSumByChannel(QuadOf(pixels, i + 3, fy, fx));
        ASSERT_TRUE(SameBits(BlendAtOnce(sum, other, fx), BlendByChannel(sum, other, fx)))
            << i << " " << fx;
        ++compared;
      }
    }
  }
  // 32 pixels with 8 × 8 fractions make 2048 comparisons.
  EXPECT_EQ(compared, static_cast<int>(pixels.size() * std::size(kFractions) *
                                       std::size(kFractions)));
}

TEST(ChannelBlend, AtOnceRoundingHoldsTheEndsAsTheChannelByChannelForm) {
  // Out-of-range values, infinities, exact halves and their nearest neighbours. Rounding halves to
  // even would turn 0.5 into 0 rather than 1, and 0.49999997f + 0.5f is 1.0f in float arithmetic,
  // so both forms must round by the same steps to agree.
  const BlendChannels cases[] = {{-1e30f, 1e30f, -0.0f, 65535.4f},
                                 {0.5f, 1.5f, 65534.5f, 65535.5f},
                                 {-0.5f, 0.49999997f, 32767.5f, std::nextafter(1.5f, 0.0f)},
                                 {std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 1.0f, 2.0f}};
  for (const BlendChannels& c : cases) {
    EXPECT_EQ(RoundedPixelAtOnce(c), RoundedPixelByChannel(c)) << c.r << " " << c.g;
  }
}
#endif

}  // namespace
}  // namespace minihost::bmm

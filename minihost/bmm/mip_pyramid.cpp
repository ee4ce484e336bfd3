#include "minihost/bmm/mip_pyramid.h"

#include <algorithm>
#include <cmath>

#include "minihost/bmm/channel_blend.h"
#include "minihost/bmm/filter_coordinates.h"

namespace minihost::bmm {
namespace {

constexpr uint32_t kBoxRounding = 2;  // half of the four pixels averaged
constexpr int kBoxShift = 2;          // divides by four

// Sums in 32 bits, since four full channels reach 262140. Halves round up: 1, 2, 2 and 1 add to 6,
// and (6 + 2) >> 2 is 2.
uint16_t Box(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return static_cast<uint16_t>((a + b + c + d + kBoxRounding) >> kBoxShift);
}

BMM_Color_64 Box(const BMM_Color_64& p, const BMM_Color_64& q, const BMM_Color_64& s,
                 const BMM_Color_64& t) {
  return {Box(p.r, q.r, s.r, t.r), Box(p.g, q.g, s.g, t.g), Box(p.b, q.b, s.b, t.b),
          Box(p.a, q.a, s.a, t.a)};
}

// One row of the next level from two rows of the level below.
void HalveRow(const BMM_Color_64* upper, const BMM_Color_64* lower, int width, BMM_Color_64* out) {
  int pairs = width / 2;
  for (int x = 0; x < pairs; ++x) {
    out[x] = Box(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
  }
  // A width of 5 makes two pairs from columns 0 to 3; column 4 then stands in for both halves of
  // the third.
  if (width % 2 != 0) {
    int last = width - 1;
    out[pairs] = Box(upper[last], upper[last], lower[last], lower[last]);
  }
}

}  // namespace

void MipPyramid::Build(const PixelStorage& pixels) {
  int width = pixels.Width();
  int height = pixels.Height();
  levels.clear();
  levelCount = 0;
  if (width == 0 || height == 0) return;
  levels.emplace_back(width, height, pixels.Data());
  size_t own = 0;
  while (width > 1 || height > 1) {
    const Level below = levels.back();
    width = (width + 1) / 2;
    height = (height + 1) / 2;
    if (ownLevels.size() <= own) ownLevels.emplace_back();
    std::vector<BMM_Color_64>& level = ownLevels[own++];
    level.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const BMM_Color_64* upper = below.pixels + static_cast<size_t>(2 * y) * below.width;
      int lowerRow = std::min(2 * y + 1, below.height - 1);
      const BMM_Color_64* lower = below.pixels + static_cast<size_t>(lowerRow) * below.width;
      HalveRow(upper, lower, below.width, level.data() + static_cast<size_t>(y) * width);
    }
    levels.emplace_back(width, height, level.data());
  }
  ownLevels.resize(own);
  levelCount = static_cast<int>(levels.size());
}

void MipPyramid::Clear() {
  levels = {};
  ownLevels = {};
  levelCount = 0;
}

// Inlined into Lookup: as a call, its four channels came back through memory.
[[gnu::always_inline]] inline MipPyramid::Channels MipPyramid::Bilinear(const Level& level,
                                                                       float u, float v) const {
  // Pixel centres sit at half-integers: find the four around the point.
  float x = WrapUnit(u) * level.widthValue - 0.5f;
  float y = ClampUnit(v) * level.heightValue - 0.5f;
  float xFloor = std::floor(x);
  float yFloor = std::floor(y);
  float fx = x - xFloor;
  float fy = y - yFloor;
  // x0 runs from -1 to width - 1 and x1 from 0 to width, so wrapping them takes one step each,
  // which a comparison makes without the two divisions that a remainder costs.
  int x0 = static_cast<int>(xFloor);
  int x1 = x0 + 1;
  if (x0 < 0) x0 += level.width;
  if (x1 >= level.width) x1 -= level.width;
  int y0 = std::clamp(static_cast<int>(yFloor), 0, level.height - 1);
  int y1 = std::clamp(static_cast<int>(yFloor) + 1, 0, level.height - 1);
  const BMM_Color_64* row0 = level.pixels + static_cast<size_t>(y0) * level.width;
  const BMM_Color_64* row1 = level.pixels + static_cast<size_t>(y1) * level.width;
  return WeightedSum({row0 + x0, row0 + x1, row1 + x0, row1 + x1, (1 - fx) * (1 - fy),
                      fx * (1 - fy), (1 - fx) * fy, fx * fy});
}

BMM_Color_64 MipPyramid::Lookup(float u, float v, float du, float dv) const {
  // A build that stopped part of the way (memory ran out) left the count at 0.
  const int count = levelCount;
  if (count == 0) return {};
  const Level& base = levels.front();
  float footprint = std::max(SpanOf(du) * base.widthValue, SpanOf(dv) * base.heightValue);
  float top = static_cast<float>(count - 1);
  // log2 of a footprint below one pixel is negative (or -inf for 0): level 0.
  float lod = footprint > 1.0f ? std::min(std::log2(footprint), top) : 0.0f;
  int lower = static_cast<int>(lod);
  float blend = lod - static_cast<float>(lower);
  Channels c = Bilinear(levels[static_cast<size_t>(lower)], u, v);
  if (blend > 0.0f && lower + 1 < count) {
    c = Blend(c, Bilinear(levels[static_cast<size_t>(lower) + 1], u, v), blend);
  }
  return RoundedPixel(c);
}

}  // namespace minihost::bmm

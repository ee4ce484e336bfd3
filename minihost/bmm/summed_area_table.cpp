/*
 * Averages the pixels of a box at a cost that does not grow with the box's size. Build stores
 * wrapping 32-bit sums for each pixel corner, and 64-bit sums only at every blockRows-th row,
 * which saves memory. BoxAverage turns a box into column ranges (wrapped) and rows (clamped), and
 * RectSum joins both tables for each range. Build must run before BoxAverage has anything to
 * average.
 */
#include "minihost/bmm/summed_area_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "minihost/bmm/filter_coordinates.h"

namespace minihost::bmm {
namespace {

// Pixels of one block of rows at most: 65536 × 65535 < 2^32, so its wrapping sums are exact.
constexpr int kExactBoxPixels = 65536;
// A box taller than twice the image is cut to the image anyway; limiting it keeps it finite.
constexpr float kMaxBoxSpan = 2.0f;

// Half-open: end is one past the last column. BoxRows uses it for rows too.
struct ColumnRange {
  int begin = 0;
  int end = 0;
};

// The columns of a box, wrapped around the image into at most two ranges.
int BoxColumns(float u, float du, int width, std::array<ColumnRange, 2>* ranges) {
  float span = SpanOf(du);
  if (span >= 1.0f) {
    (*ranges)[0] = {0, width};
    return 1;
  }
  float w = static_cast<float>(width);
  float centre = WrapUnit(u) * w;
  float half = span * w * 0.5f;
  int x0 = static_cast<int>(std::floor(centre - half));
  int x1 = static_cast<int>(std::ceil(centre + half));
  // A box of no width centred on a column boundary rounds to nothing, so it takes one column.
  if (x1 <= x0) x1 = x0 + 1;
  // Rounding outwards can reach the full width although the span is below 1; without this test,
  // two wrapped ranges could overlap and count columns twice.
  if (x1 - x0 >= width) {
    (*ranges)[0] = {0, width};
    return 1;
  }
  // The box is narrower than the image here, so it sticks out on one side at most. Width 8, centre
  // 1 and half 2 give x0 = -1 and x1 = 3, hence columns 7 to 8 and 0 to 3.
  if (x0 < 0) {
    (*ranges)[0] = {x0 + width, width};
    (*ranges)[1] = {0, x1};
    return 2;
  }
  if (x1 > width) {
    (*ranges)[0] = {x0, width};
    (*ranges)[1] = {0, x1 - width};
    return 2;
  }
  (*ranges)[0] = {x0, x1};
  return 1;
}

// The rows of a box, cut at the top and bottom of the image; at least one row.
ColumnRange BoxRows(float v, float dv, int height) {
  float h = static_cast<float>(height);
  float centre = ClampUnit(v) * h;
  float half = std::min(SpanOf(dv), kMaxBoxSpan) * h * 0.5f;
  int y0 = static_cast<int>(std::floor(std::clamp(centre - half, 0.0f, h)));
  int y1 = static_cast<int>(std::ceil(std::clamp(centre + half, 0.0f, h)));
  if (y1 <= y0) y1 = y0 + 1;
  // A box at the very bottom falls back to the last row: height 4 with y0 = 4 gives rows 3 to 4.
  if (y1 > height) {
    y1 = height;
    y0 = std::min(y0, height - 1);
  }
  return {y0, y1};
}

uint16_t Average(uint64_t sum, uint64_t count) {
  // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4.
  return static_cast<uint16_t>((sum + count / 2) / count);
}

}  // namespace

void SummedAreaTable::Build(const PixelStorage& pixels) {
  width = pixels.Width();
  height = pixels.Height();
  stride = width + 1;
  // For width 1920 this is 34 rows, 65280 pixels, within the exact limit.
  blockRows = std::max(1, kExactBoxPixels / std::max(1, width));
  table.resize(static_cast<size_t>(stride) * (height + 1));
  std::fill(table.begin(), table.begin() + stride, Sums32{0, 0, 0, 0});
  for (int y = 0; y < height; ++y) {
    const BMM_Color_64* in = pixels.Row(y);
    const Sums32* above = &table[static_cast<size_t>(y) * stride];
    Sums32* out = &table[static_cast<size_t>(y + 1) * stride];
    out[0] = {0, 0, 0, 0};
    uint32_t r = 0, g = 0, b = 0, a = 0;
    for (int x = 0; x < width; ++x) {
      r += in[x].r;
      g += in[x].g;
      b += in[x].b;
      a += in[x].a;
      out[x + 1] = {above[x + 1].r + r, above[x + 1].g + g, above[x + 1].b + b, above[x + 1].a + a};
    }
  }
  // Only full blocks are stored; rows left over at the bottom are summed from table alone.
  int blockCount = height / blockRows;
  blocks.resize(static_cast<size_t>(stride) * (blockCount + 1));
  std::fill(blocks.begin(), blocks.begin() + stride, Sums64{0, 0, 0, 0});
  for (int k = 1; k <= blockCount; ++k) {
    for (int x = 0; x < stride; ++x) {
      // The entries may have wrapped, but the difference across one block is exact and is widened
      // before it is added up.
      const Sums32& lower = At(x, k * blockRows);
      const Sums32& upper = At(x, (k - 1) * blockRows);
      Sums64 sum = BlockAt(x, k - 1);
      sum += {uint32_t(lower.r - upper.r), uint32_t(lower.g - upper.g), uint32_t(lower.b - upper.b),
              uint32_t(lower.a - upper.a)};
      blocks[static_cast<size_t>(k) * stride + x] = sum;
    }
  }
}

void SummedAreaTable::Clear() {
  table = {};
  blocks = {};
  width = height = stride = 0;
}

// Exact for at most blockRows rows. The wrapping cancels out: 10 - 4294967290 is 16 in 32 bits.
SummedAreaTable::Sums64 SummedAreaTable::ShortRectSum(int x0, int x1, int y0, int y1) const {
  const Sums32& a = At(x1, y1);
  const Sums32& b = At(x0, y1);
  const Sums32& c = At(x1, y0);
  const Sums32& d = At(x0, y0);
  return {uint32_t(a.r - b.r - c.r + d.r), uint32_t(a.g - b.g - c.g + d.g),
          uint32_t(a.b - b.b - c.b + d.b), uint32_t(a.a - b.a - c.a + d.a)};
}

SummedAreaTable::Sums64 SummedAreaTable::BlockRectSum(int x0, int x1, int k0, int k1) const {
  const Sums64& a = BlockAt(x1, k1);
  const Sums64& b = BlockAt(x0, k1);
  const Sums64& c = BlockAt(x1, k0);
  const Sums64& d = BlockAt(x0, k0);
  return {a.r - b.r - c.r + d.r, a.g - b.g - c.g + d.g, a.b - b.b - c.b + d.b,
          a.a - b.a - c.a + d.a};
}

SummedAreaTable::Sums64 SummedAreaTable::RectSum(int x0, int x1, int y0, int y1) const {
  if (y1 - y0 <= blockRows) return ShortRectSum(x0, x1, y0, y1);
  // Rounds y0 up and y1 down to block borders. With blockRows 34, rows 10 to 100 give k0 = 1 and
  // k1 = 2: short sums for 10 to 34 and 68 to 100, and one block between. More than blockRows rows
  // contain a border, so k0 never exceeds k1.
  int k0 = (y0 + blockRows - 1) / blockRows;
  int k1 = y1 / blockRows;
  Sums64 sum = ShortRectSum(x0, x1, y0, k0 * blockRows);
  sum += BlockRectSum(x0, x1, k0, k1);
  sum += ShortRectSum(x0, x1, k1 * blockRows, y1);
  return sum;
}

BMM_Color_64 SummedAreaTable::BoxAverage(float u, float v, float du, float dv) const {
  if (width == 0 || height == 0) return {};
  std::array<ColumnRange, 2> columns;
  int rangeCount = BoxColumns(u, du, width, &columns);
  ColumnRange rows = BoxRows(v, dv, height);
  Sums64 sum{0, 0, 0, 0};
  uint64_t columnCount = 0;
  for (int i = 0; i < rangeCount; ++i) {
    sum += RectSum(columns[i].begin, columns[i].end, rows.begin, rows.end);
    columnCount += static_cast<uint64_t>(columns[i].end - columns[i].begin);
  }
  uint64_t count = columnCount * static_cast<uint64_t>(rows.end - rows.begin);
  if (count == 0) return {};
  return {Average(sum.r, count), Average(sum.g, count), Average(sum.b, count),
          Average(sum.a, count)};
}

}  // namespace minihost::bmm

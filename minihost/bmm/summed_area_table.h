// A summed-area table over the pixels of a bitmap, for box-filtered lookups.
//
// The table holds per-channel prefix sums in 32 bits that wrap around: a box's sum taken from
// four entries is exact modulo 2^32, which is exact for any box of at most 65537 pixels (65537
// times the largest channel value still fits). Larger boxes are split at rows that are multiples
// of a block height, chosen so that a block of rows across the whole image is small enough;
// exact 64-bit sums at those rows cover the middle part. The table is built in one pass and
// takes 16 bytes per pixel plus about a block height's share of 32 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "host/bitmap.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

class SummedAreaTable {
 public:
  // Rebuilds the table from the pixels; keeps its memory when the size is unchanged.
  void Build(const PixelStorage& pixels);
  // Releases the table's memory.
  void Clear();

  // The average of the pixels touched by a box du × dv (in units of the image, 1 = its width or
  // height) centred on (u, v). u wraps around, v is clamped to [0, 1] (0 at the top) and the box
  // is cut at the top and bottom rows. Any float is accepted (filter_coordinates.h); a box
  // smaller than a pixel gives the pixel under (u, v).
  BMM_Color_64 BoxAverage(float u, float v, float du, float dv) const;

 private:
  struct Sums32 {
    uint32_t r, g, b, a;
  };
  struct Sums64 {
    uint64_t r, g, b, a;
    Sums64& operator+=(const Sums64& o) {
      r += o.r;
      g += o.g;
      b += o.b;
      a += o.a;
      return *this;
    }
  };

  // Sums over columns [x0, x1) and rows [y0, y1), exact.
  Sums64 RectSum(int x0, int x1, int y0, int y1) const;
  // The same from the wrapping table alone; exact when the rectangle has at most blockRows rows.
  Sums64 ShortRectSum(int x0, int x1, int y0, int y1) const;
  // The same from the block rows: rows [k0 × blockRows, k1 × blockRows).
  Sums64 BlockRectSum(int x0, int x1, int k0, int k1) const;
  const Sums32& At(int x, int y) const { return table[static_cast<size_t>(y) * stride + x]; }
  const Sums64& BlockAt(int x, int k) const { return blocks[static_cast<size_t>(k) * stride + x]; }

  int width = 0;
  int height = 0;
  int stride = 0;     // width + 1: column 0 and row 0 of the table are zero
  int blockRows = 1;  // rows per block; blockRows × width pixels never exceed 65536
  std::vector<Sums32> table;
  std::vector<Sums64> blocks;  // exact sums at rows k × blockRows
};

}  // namespace minihost::bmm

// The field-order study's work per pixel, a row at a time: the luma of a row of pixels, and
// the combing evidence of a row of one frame set between the rows of another. On the x86-64-v2
// baseline or on AVX2, chosen when the program runs (ConversionPath): the arithmetic is on
// integers, so every path gives the same values to the bit; tests force each one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/bitmap.h"
#include "minihost/process/conversion_path.h"

namespace minihost::analysis {

// Luma weights in 1/256: 0.30 red, 0.59 green, 0.11 blue, summing to 256 so that white stays
// 65535 and the sum of a 16-bit pixel fits 32 bits.
inline constexpr uint32_t kRedWeight = 77;
inline constexpr uint32_t kGreenWeight = 150;
inline constexpr uint32_t kBlueWeight = 29;
inline constexpr int kWeightShift = 8;

// Differences up to three 8-bit levels are noise (grain, compression, dithering): combing
// counts only what stands out further.
inline constexpr int32_t kNoiseLevel = 3 * 257;

// The luma of count pixels: (77 r + 150 g + 29 b) / 256, rounded down.
void LumaRow(const BMM_Color_64* pixels, size_t count, uint16_t* luma, ConversionPath path);
void LumaRow(const BMM_Color_64* pixels, size_t count, uint16_t* luma);

// A frame's row of luma with the rows above and below it.
struct RowWithNeighbours {
  const uint16_t* above;
  const uint16_t* centre;
  const uint16_t* below;
};

// The evidence sums of one row of two frames.
struct RowSums {
  uint64_t centreFirstFits = 0;   // where the first frame's row fits the second's rows around it better
  uint64_t centreSecondFits = 0;  // where the second frame's row fits the first's rows better
  uint64_t progressive = 0;       // where both weaves comb more than both frames as stored
};

// The sums over width pixels (at most 65535) of the rows of the first and the second frame.
RowSums MeasureRow(const RowWithNeighbours& first, const RowWithNeighbours& second, int width,
                   ConversionPath path);
RowSums MeasureRow(const RowWithNeighbours& first, const RowWithNeighbours& second, int width);

}  // namespace minihost::analysis

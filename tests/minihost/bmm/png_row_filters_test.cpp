// PNG's row filters against their definition, written here one byte at a time: every filter
// at every pixel size filters as defined and is undone back to the row, at lengths below,
// at and beyond the 16 or 32 bytes that the vector paths take at once; the encoder's choice,
// on every path the processor has, is the filter that leaves the most bytes equal to the byte
// before them, over rows long enough that a count of repeats per lane passes 255.
#include "minihost/bmm/png_row_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bmm_tests {
namespace {

using minihost::ConversionPath;
using minihost::ConversionPathAvailable;
using minihost::bmm::ChoosePngRowFilter;
using minihost::bmm::FilterPngRow;
using minihost::bmm::kPngRowFilters;
using minihost::bmm::PngRowFilter;
using minihost::bmm::UnfilterPngRow;
using Row = std::vector<unsigned char>;

const ConversionPath kPaths[] = {ConversionPath::kBaseline, ConversionPath::kAvx2};

const PngRowFilter kFilters[] = {PngRowFilter::kNone, PngRowFilter::kSub, PngRowFilter::kUp,
                                 PngRowFilter::kAverage, PngRowFilter::kPaeth};

int DefinedPaeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// Byte i's prediction from the unfiltered row and the row above, as PNG defines it.
int DefinedPrediction(PngRowFilter filter, const Row& row, const Row& above, size_t i,
                      size_t bpp) {
  const int a = i >= bpp ? row[i - bpp] : 0;
  const int b = above[i];
  const int c = i >= bpp ? above[i - bpp] : 0;
  switch (filter) {
    case PngRowFilter::kNone: return 0;
    case PngRowFilter::kSub: return a;
    case PngRowFilter::kUp: return b;
    case PngRowFilter::kAverage: return (a + b) / 2;
    case PngRowFilter::kPaeth: return DefinedPaeth(a, b, c);
  }
  return 0;
}

Row DefinedFiltering(PngRowFilter filter, const Row& row, const Row& above, size_t bpp) {
  Row out(row.size());
  for (size_t i = 0; i < row.size(); ++i) {
    out[i] = static_cast<unsigned char>(row[i] - DefinedPrediction(filter, row, above, i, bpp));
  }
  return out;
}

// The choice by its rule: the most bytes equal to the byte before them, the lowest filter of
// a tie.
PngRowFilter DefinedChoice(const Row& row, const Row& above, size_t bpp) {
  PngRowFilter best = PngRowFilter::kNone;
  size_t bestRepeats = 0;
  for (PngRowFilter filter : kFilters) {
    const Row filtered = DefinedFiltering(filter, row, above, bpp);
    size_t repeats = 0;
    for (size_t i = 1; i < filtered.size(); ++i) repeats += filtered[i] == filtered[i - 1];
    if (filter == PngRowFilter::kNone || repeats > bestRepeats) {
      best = filter;
      bestRepeats = repeats;
    }
  }
  return best;
}

// Deterministic bytes that often hit the edges where the arithmetic could slip: 0, 1, 127,
// 128, 254, 255 and equal neighbours (the ties of Paeth's choice), else anything.
class Bytes {
 public:
  explicit Bytes(uint32_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  unsigned char Edgy() {
    static const unsigned char kEdges[] = {0, 1, 127, 128, 254, 255, 3};
    const uint32_t pick = Next();
    return pick % 3 == 0 ? kEdges[(pick >> 4) % 7] : static_cast<unsigned char>(pick >> 8);
  }

 private:
  uint32_t state;
};

Row EdgyRow(size_t bytes, Bytes* bytesFrom) {
  Row row(bytes);
  for (unsigned char& b : row) b = bytesFrom->Edgy();
  return row;
}

// Plain noise, under which each filter leaves a few repeats only, so that a choice turns on
// each one of them.
Row NoiseRow(size_t bytes, Bytes* from) {
  Row row(bytes);
  for (unsigned char& b : row) b = static_cast<unsigned char>(from->Next());
  return row;
}

// A row of video's kinds of runs: stretches (some longer than 16 × 255 bytes) that are flat,
// ramps, copies of the row above or noise.
Row StretchedRow(size_t bytes, size_t bpp, const Row& above, Bytes* from) {
  Row row(bytes);
  size_t i = 0;
  while (i < bytes) {
    const uint32_t kind = from->Next() % 4;
    const size_t length = 1 + from->Next() % (from->Next() % 2 ? 40 : 6000);
    const auto level = static_cast<unsigned char>(from->Next());
    const auto step = static_cast<unsigned char>(from->Next() % 5);
    for (size_t end = std::min(bytes, i + length); i < end; ++i) {
      switch (kind) {
        case 0: row[i] = level; break;
        case 1: row[i] = static_cast<unsigned char>(i >= bpp ? row[i - bpp] + step : level); break;
        case 2: row[i] = above[i]; break;
        default: row[i] = static_cast<unsigned char>(from->Next()); break;
      }
    }
  }
  return row;
}

std::string Describe(PngRowFilter filter, size_t bpp, size_t bytes) {
  return "filter " + std::to_string(static_cast<int>(filter)) + ", " + std::to_string(bpp) +
         "-byte pixels, " + std::to_string(bytes) + " bytes";
}

TEST(PngRowFilters, EveryFilterIsAsDefinedAndUndoneBackToTheRow) {
  Bytes from(7);
  for (size_t bpp = 1; bpp <= 8; ++bpp) {
    for (size_t pixels : {1, 2, 3, 5, 7, 15, 16, 17, 31, 33, 257, 700}) {
      const size_t bytes = bpp * pixels;
      const Row above = EdgyRow(bytes, &from);
      const Row row = EdgyRow(bytes, &from);
      for (PngRowFilter filter : kFilters) {
        SCOPED_TRACE(Describe(filter, bpp, bytes));
        Row filtered(bytes, 0xEE);
        FilterPngRow(filter, row.data(), above.data(), bytes, bpp, filtered.data());
        ASSERT_EQ(filtered, DefinedFiltering(filter, row, above, bpp));
        ASSERT_TRUE(UnfilterPngRow(static_cast<unsigned char>(filter), filtered.data(),
                                   above.data(), bytes, bpp));
        ASSERT_EQ(filtered, row);
      }
    }
  }
}

TEST(PngRowFilters, FilterBytesBeyondPaethAreRefused) {
  Row row(12, 9), above(12, 3);
  for (unsigned char filter : {5, 6, 128, 255}) {
    EXPECT_FALSE(UnfilterPngRow(filter, row.data(), above.data(), row.size(), 3)) << int{filter};
  }
  EXPECT_EQ(row, Row(12, 9));
}

TEST(PngRowFilters, ChoiceLeavesTheMostBytesEqualToTheBytesBefore) {
  for (ConversionPath path : kPaths) {
    if (!ConversionPathAvailable(path)) continue;
    Bytes from(11);
    for (size_t bpp : {1, 3, 4, 6, 8}) {
      for (size_t bytes : {1, 2, 9, 16, 17, 24, 33, 40, 41, 48, 64, 65, 100, 4111, 4112, 4113,
                           8200, 9000}) {
        const size_t whole = bytes / bpp * bpp;
        if (whole == 0) continue;
        for (int round = 0; round < 12; ++round) {
          SCOPED_TRACE(Describe(PngRowFilter::kNone, bpp, whole) + ", round " +
                       std::to_string(round) + ", path " + std::to_string(static_cast<int>(path)));
          const Row above = round >= 4   ? NoiseRow(whole, &from)
                            : round % 2 ? EdgyRow(whole, &from)
                                        : StretchedRow(whole, bpp, Row(whole), &from);
          const Row row = round >= 4  ? NoiseRow(whole, &from)
                          : round < 2 ? StretchedRow(whole, bpp, above, &from)
                                      : EdgyRow(whole, &from);
          ASSERT_EQ(ChoosePngRowFilter(row.data(), above.data(), whole, bpp, path),
                    DefinedChoice(row, above, bpp));
        }
      }
    }
  }
}

// Rows that each filter alone turns into one repeated byte, over a noisy row above.
Row RowMadeFor(PngRowFilter filter, const Row& above, size_t bpp) {
  Row row(above.size());
  for (size_t i = 0; i < row.size(); ++i) {
    const int residual = filter == PngRowFilter::kNone ? 77 : 5;
    row[i] = static_cast<unsigned char>(residual + DefinedPrediction(filter, row, above, i, bpp));
  }
  return row;
}

TEST(PngRowFilters, EachFilterIsChosenForTheRowItSuits) {
  for (ConversionPath path : kPaths) {
    if (!ConversionPathAvailable(path)) continue;
    Bytes from(3);
    for (size_t bpp : {3, 4, 6, 8}) {
      for (size_t pixels : {6, 200, 1500}) {
        const Row above = EdgyRow(bpp * pixels, &from);
        for (PngRowFilter filter : kFilters) {
          SCOPED_TRACE(Describe(filter, bpp, above.size()) + ", path " +
                       std::to_string(static_cast<int>(path)));
          const Row row = RowMadeFor(filter, above, bpp);
          EXPECT_EQ(ChoosePngRowFilter(row.data(), above.data(), row.size(), bpp, path), filter);
        }
      }
    }
  }
}

// A flat stretch of 8224 bytes (257 rounds of 32) over a flat row above, then bytes that
// repeat under no filter: "none" leaves one repeat more than "sub" (whose first byte differs
// from the 0s after it), so a count of the flat stretch's repeats that lost 256 in any lane
// would choose otherwise.
TEST(PngRowFilters, ChoiceCountsRunsLongerThan255PerLane) {
  constexpr size_t kFlat = 8224;
  constexpr size_t kBytes = 16384;
  const Row above(kBytes, 0);
  Row row(kBytes);
  for (size_t i = 0; i < kBytes; ++i) {
    row[i] = static_cast<unsigned char>(i < kFlat ? 9 : (i * i + 7 * i) % 251);
  }
  ASSERT_EQ(DefinedChoice(row, above, 1), PngRowFilter::kNone);
  for (ConversionPath path : kPaths) {
    if (!ConversionPathAvailable(path)) continue;
    EXPECT_EQ(ChoosePngRowFilter(row.data(), above.data(), kBytes, 1, path), PngRowFilter::kNone)
        << "path " << static_cast<int>(path);
  }
}

static_assert(kPngRowFilters == 5);

}  // namespace
}  // namespace bmm_tests

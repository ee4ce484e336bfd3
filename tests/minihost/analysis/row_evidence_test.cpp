// The study's row measures on every instruction path against the measures written out one
// pixel at a time with signed arithmetic.
#include "minihost/analysis/row_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace minihost::analysis {
namespace {

// Recomputes the row measures with plain signed arithmetic and demands that each conversion path
// the processor offers agrees with them exactly. ReferenceExcess gives the overshoot of one pixel,
// ReferenceSums adds those overshoots over a row, and the first test compares the totals with
// MeasureRow on random rows and on a row built for the largest sum. The second test does the same
// for LumaRow against the weighted sum written out per pixel. Both draw their values from AnyValue
// with fixed seeds, so a failure repeats on the next run.
int32_t ReferenceExcess(int32_t centre, int32_t above, int32_t below) {
  // At most one of the two differences is positive, and both are zero or less when centre lies
  // between its neighbours. With centre 5000 between 1000 and 2000 they are 3000 and -4000, so
  // 3000 lies outside, from which the noise level is then taken.
  const int32_t outside =
      std::max(centre - std::max(above, below), std::min(above, below) - centre);
  return std::max(outside - kNoiseLevel, 0);
}

RowSums ReferenceSums(const RowWithNeighbours& f, const RowWithNeighbours& s, int width) {
  RowSums sums;
  for (int x = 0; x < width; ++x) {
    // Each centre is also judged between the other row set's neighbours, as if the two were woven
    // together. A large excess means that the centre does not belong there.
    const int32_t firstInSecond = ReferenceExcess(f.centre[x], s.above[x], s.below[x]);
    const int32_t secondInFirst = ReferenceExcess(s.centre[x], f.above[x], f.below[x]);
    const int32_t own = std::max(ReferenceExcess(f.centre[x], f.above[x], f.below[x]),
                                 ReferenceExcess(s.centre[x], s.above[x], s.below[x]));
    // The difference is clamped per pixel, before adding, so a pixel raises one of the two centre
    // sums at most and pixels of opposite leaning do not cancel out.
    sums.centreFirstFits += static_cast<uint64_t>(std::max(secondInFirst - firstInSecond, 0));
    sums.centreSecondFits += static_cast<uint64_t>(std::max(firstInSecond - secondInFirst, 0));
    // Both crossed readings must be worse than the combing already present within either set, so
    // detail that is rough by itself adds nothing.
    sums.progressive +=
        static_cast<uint64_t>(std::max(std::min(firstInSecond, secondInFirst) - own, 0));
  }
  return sums;
}

// Values that make every branch of the measure happen: the extremes, values around the noise
// level, and any value.
uint16_t AnyValue(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return random() % 2 ? 0 : 65535;
    // The remainder is cast to int before 1000 is taken away, so the offset can be negative: the
    // values run from 31768 to 33767.
    case 1: return static_cast<uint16_t>(32768 + static_cast<int>(random() % 2000) - 1000);
    case 2: return static_cast<uint16_t>(random() % 1600);
    default: return static_cast<uint16_t>(random());
  }
}

struct Path {
  ConversionPath path;
  const char* name;
};
constexpr Path kPaths[] = {{ConversionPath::kBaseline, "baseline"}, {ConversionPath::kAvx2, "AVX2"}};

TEST(RowEvidence, EveryPathSumsAsThePixelsDoOneByOne) {
  std::mt19937 random(7);
  bool skipped = false;
  // Widths just below, at and just above 8 and 16 exercise the pixels left over after whole
  // groups, and 1 and 7 are shorter than a group of eight.
  for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 720, 1921, 65535}) {
    std::vector<std::vector<uint16_t>> rows(6, std::vector<uint16_t>(width));
    for (auto& row : rows) std::generate(row.begin(), row.end(), [&] { return AnyValue(random); });
    const RowWithNeighbours first{rows[0].data(), rows[1].data(), rows[2].data()};
    const RowWithNeighbours second{rows[3].data(), rows[4].data(), rows[5].data()};
    const RowSums expected = ReferenceSums(first, second, width);
    for (const Path& p : kPaths) {
      if (!ConversionPathAvailable(p.path)) {
        skipped = true;
        continue;
      }
      const RowSums sums = MeasureRow(first, second, width, p.path);
      EXPECT_EQ(sums.centreFirstFits, expected.centreFirstFits) << p.name << " " << width;
      EXPECT_EQ(sums.centreSecondFits, expected.centreSecondFits) << p.name << " " << width;
      EXPECT_EQ(sums.progressive, expected.progressive) << p.name << " " << width;
    }
  }
  // The largest sums a row can reach, beyond what a signed 32-bit sum holds: every pixel of the
  // widest row at its most combed.
  const int width = 65535;
  std::vector<uint16_t> black(width, 0), white(width, 65535);
  const RowWithNeighbours combed{black.data(), white.data(), black.data()};
  const RowWithNeighbours flat{black.data(), black.data(), black.data()};
  const RowSums expected = ReferenceSums(combed, flat, width);
  // Each pixel adds 65535 less the noise level, and 65535 of them must pass 2147483648. The check
  // makes sure the case really reaches the range it is meant for.
  ASSERT_GT(expected.centreSecondFits, uint64_t{1} << 31);
  for (const Path& p : kPaths) {
    if (!ConversionPathAvailable(p.path)) continue;
    const RowSums sums = MeasureRow(combed, flat, width, p.path);
    EXPECT_EQ(sums.centreSecondFits, expected.centreSecondFits) << p.name;
    EXPECT_EQ(sums.centreFirstFits, expected.centreFirstFits) << p.name;
  }
  // The skip comes last so that the baseline comparisons have already run; any failure among them
  // is still reported.
  if (skipped) GTEST_SKIP() << "this processor has no AVX2: only the baseline path was tested";
}

TEST(RowEvidence, EveryPathGivesTheLumaOfEachPixel) {
  std::mt19937 random(11);
  std::vector<BMM_Color_64> pixels(1000);
  for (auto& p : pixels) p = {AnyValue(random), AnyValue(random), AnyValue(random), AnyValue(random)};
  // The weights 77, 150 and 29 add up to 256, so three channels at 65535 give exactly 65535, the
  // top of the 16-bit range. The next pixel has the reverse pattern, which shows whether alpha
  // leaks into the luma.
  pixels[0] = {65535, 65535, 65535, 0};
  pixels[1] = {0, 0, 0, 65535};
  for (const Path& p : kPaths) {
    if (!ConversionPathAvailable(p.path)) continue;
    for (size_t count : {size_t{1}, size_t{3}, size_t{4}, size_t{7}, size_t{8}, size_t{9},
                         size_t{17}, pixels.size()}) {
      // The extra element holds a marker that a write of whole groups would overwrite when count
      // is not a multiple of the group.
      std::vector<uint16_t> luma(count + 1, 0xABCD);
      LumaRow(pixels.data(), count, luma.data(), p.path);
      for (size_t i = 0; i < count; ++i) {
        const BMM_Color_64& c = pixels[i];
        const uint32_t expected = (77u * c.r + 150u * c.g + 29u * c.b) / 256u;
        ASSERT_EQ(luma[i], expected) << p.name << " " << count << " pixel " << i;
      }
      EXPECT_EQ(luma[count], 0xABCD) << p.name << ": nothing past the row is written";
    }
  }
}

}  // namespace
}  // namespace minihost::analysis

// Widening a converted movie row: every channel is its byte times 257 and RGB's alpha opaque,
// on every instruction path, at widths around the vector blocks (four and eight pixels, whose
// RGB loads reach two pixels further), never writing past the row.
#include "minihost/bmm/movie_row_widening.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bmm_tests {
namespace {

using minihost::ConversionPath;
using minihost::bmm::WidenMovieRow;

constexpr BMM_Color_64 kUntouched{0xA5A5, 0x5A5A, 0x1234, 0x4321};

TEST(MovieRowWidening, EveryPathGivesEachByteTimes257AndOpaqueRgb) {
  bool skipped = false;
  for (ConversionPath path : {ConversionPath::kBaseline, ConversionPath::kAvx2}) {
    if (!minihost::ConversionPathAvailable(path)) {
      skipped = true;
      continue;
    }
    for (int channels : {3, 4}) {
      for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 23, 24, 25,
                        26, 33, 1920}) {
        // The row exactly as long as its pixels, so that a load past it would be seen by the
        // sanitizers and valgrind.
        std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
        for (size_t i = 0; i < row.size(); ++i) {
          row[i] = static_cast<uint8_t>((i * 151 + channels * 7 + width * 3) & 0xFF);
        }
        std::vector<BMM_Color_64> out(static_cast<size_t>(width) + 1, kUntouched);
        WidenMovieRow(row.data(), channels, width, out.data(), path);
        const char* name = path == ConversionPath::kAvx2 ? "AVX2 " : "baseline ";
        for (int i = 0; i < width; ++i) {
          const uint8_t* p = &row[static_cast<size_t>(i) * channels];
          const BMM_Color_64 expected{static_cast<uint16_t>(257 * p[0]),
                                      static_cast<uint16_t>(257 * p[1]),
                                      static_cast<uint16_t>(257 * p[2]),
                                      static_cast<uint16_t>(channels == 4 ? 257 * p[3] : 65535)};
          ASSERT_EQ(out[static_cast<size_t>(i)], expected)
              << name << channels << " channels, width " << width << ", pixel " << i;
        }
        EXPECT_EQ(out.back(), kUntouched) << name << channels << " channels, width " << width;
      }
    }
  }
  if (skipped) GTEST_SKIP() << "this processor has no AVX2: only the baseline path was tested";
}

}  // namespace
}  // namespace bmm_tests

// The per-sample paths allocate nothing: pixel reads, and filtered lookups, including the
// rebuild of the filter's tables for a frame of the size they already have. This program
// counts the allocations of the test's own thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/minihost/bmm/bmm_fixtures.h"
#include "tests/support/allocation_counter.h"

namespace bmm_tests {
namespace {

using testing_support::AllocationCounter;
using testing_support::ChannelValues;
using testing_support::TempDir;

TEST(HotPathAllocationTest, PixelReadsAndLookupsAllocateNothing) {
  constexpr int kW = 37;
  constexpr int kH = 23;
  TempDir dir;
  std::string file =
      testing_support::WriteImage(dir.Path() / "a.png", {kW, kH, 4, 16}, [](int x, int y) {
        return ChannelValues{static_cast<uint16_t>(x * 999), static_cast<uint16_t>(y * 777), 5, 6};
      });
  Loaded loaded = Load(file);
  ASSERT_NE(loaded.bitmap, nullptr);
  Bitmap& bitmap = *loaded.bitmap;
  std::vector<BMM_Color_64> row(kW);
  for (int filter : {kBitmapFilterNone, kBitmapFilterPyramidal, kBitmapFilterSummedArea}) {
    SCOPED_TRACE(filter);
    bitmap.SetFilter(filter);
    BMM_Color_64 pixel;
    bitmap.GetFiltered(0.5f, 0.5f, 0.1f, 0.1f, &pixel);  // the first lookup builds the tables
    AllocationCounter counter;
    unsigned sum = 0;
    for (int i = 0; i < 1000; ++i) {
      float u = static_cast<float>(i) * 0.0137f;
      float v = static_cast<float>(i % 97) / 96.0f;
      bitmap.Storage()->ReadPixels(i % kW, i % kH, 1, &pixel);
      sum += pixel.r;
      bitmap.GetFiltered(u, v, static_cast<float>(i % 5) * 0.05f, 0.02f, &pixel);
      sum += pixel.g;
      if (i % 100 == 0) {
        // Pixels written since: the next lookup rebuilds into the memory the tables have.
        bitmap.Storage()->ReadPixels(0, i % kH, kW, row.data());
        row[3].b = static_cast<uint16_t>(i);
        bitmap.PutPixels(0, i % kH, kW, row.data());
      }
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_NE(sum, 0u);
  }
}

}  // namespace
}  // namespace bmm_tests

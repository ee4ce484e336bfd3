// Frame memory: large blocks aligned for 2 MiB pages, small ones ordinary, both usable whole.
#include "minihost/core/frame_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace minihost {
namespace {

TEST(FrameMemory, BlocksAreUsableWholeAndLargeOnesAreAlignedToLargePages) {
  constexpr size_t kLargePage = size_t{2} << 20;
  // The sizes straddle the 2 MiB boundary by one byte on each side; the last, 16588800 bytes, is
  // not a multiple of it and rounds up to 8 large pages, 16777216 bytes.
  for (size_t bytes : {size_t{1}, size_t{4096}, kLargePage - 1, kLargePage, kLargePage + 1,
                       size_t{1920} * 1080 * 8}) {
    auto* memory = static_cast<unsigned char*>(AllocateFrameMemory(bytes));
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0x5A, bytes);
    EXPECT_EQ(memory[bytes - 1], 0x5A);
#if defined(__linux__)
    if (bytes >= kLargePage) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kLargePage, 0u) << bytes;
      // Budgets count the whole large pages the block takes.
      EXPECT_EQ(FrameMemoryBytes(bytes) % kLargePage, 0u) << bytes;
      // Rounding adds less than one page: one byte over 2 MiB counts as 4 MiB, an excess of
      // 2097151.
      EXPECT_LT(FrameMemoryBytes(bytes) - bytes, kLargePage) << bytes;
    } else {
      EXPECT_EQ(FrameMemoryBytes(bytes), bytes);
    }
#endif
    FreeFrameMemory(memory, bytes);
  }
}

TEST(FrameMemory, ContainersKeepTheirValuesAcrossGrowth) {
  std::vector<uint32_t, FrameAllocator<uint32_t>> values;
  // 3145728 values of four bytes reach 12 MiB, so growth moves them from small blocks into large
  // aligned ones; the product wraps modulo 2^32 in both loops alike.
  for (uint32_t i = 0; i < (3u << 20); ++i) values.push_back(i * 2654435761u);
  for (uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 2654435761u);
  const std::vector<uint32_t, FrameAllocator<uint32_t>> copy = values;
  EXPECT_TRUE(copy == values);
}

}  // namespace
}  // namespace minihost

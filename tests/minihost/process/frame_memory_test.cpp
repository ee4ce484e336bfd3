// Frame memory: large blocks aligned and rounded to 2 MiB, small ones ordinary, both usable whole.
#include "minihost/process/frame_memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace minihost {
namespace {

TEST(FrameMemory, BlocksAreUsableWholeAndLargeOnesAreAlignedTo2MiB) {
  constexpr size_t kLargePage = size_t{2} << 20;
  for (size_t bytes : {size_t{1}, size_t{4096}, kLargePage - 1, kLargePage, kLargePage + 1,
                       size_t{1920} * 1080 * 8}) {
    auto* memory = static_cast<unsigned char*>(AllocateFrameMemory(bytes));
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0x5A, bytes);
    EXPECT_EQ(memory[bytes - 1], 0x5A);
#if defined(__linux__)
    if (bytes >= kLargePage) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kLargePage, 0u) << bytes;
      // Budgets count the whole 2 MiB the block takes.
      EXPECT_EQ(FrameMemoryBytes(bytes) % kLargePage, 0u) << bytes;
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
  for (uint32_t i = 0; i < (3u << 20); ++i) values.push_back(i * 2654435761u);
  for (uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 2654435761u);
  const std::vector<uint32_t, FrameAllocator<uint32_t>> copy = values;
  EXPECT_TRUE(copy == values);
}

#if defined(__linux__)
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Frame after frame of one size, as a render takes them: after the first, a frame's memory has
// been touched before, so the faults do not grow with the number of frames.
TEST(FrameMemory, FramesAfterTheFirstCostNoPageFaults) {
  constexpr size_t kFrame = size_t{1920} * 1080 * 4;
  constexpr int kFrames = 40;
  auto* first = static_cast<unsigned char*>(AllocateFrameMemory(kFrame));
  std::memset(first, 1, kFrame);
  FreeFrameMemory(first, kFrame);
  const long before = MinorFaults();
  for (int n = 0; n < kFrames; ++n) {
    auto* frame = static_cast<unsigned char*>(AllocateFrameMemory(kFrame));
    std::memset(frame, n, kFrame);
    ASSERT_EQ(frame[kFrame - 1], static_cast<unsigned char>(n));
    FreeFrameMemory(frame, kFrame);
  }
  // Fresh memory would fault at least once per frame (once per 4 KiB page, or per 2 MiB).
  EXPECT_LT(MinorFaults() - before, kFrames);
}

// Blocks kept after being freed are handed out once each: blocks held at the same time are
// distinct, and each keeps what was written to it.
TEST(FrameMemory, KeptBlocksAreHandedOutOnceEach) {
  constexpr size_t kFrame = size_t{3} << 20;
  constexpr int kBlocks = 6;
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      blocks.push_back(static_cast<unsigned char*>(AllocateFrameMemory(kFrame)));
      std::memset(blocks.back(), i + 1, kFrame);
    }
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), size_t{kBlocks});
    for (int i = 0; i < kBlocks; ++i) {
      EXPECT_EQ(blocks[i][0], i + 1);
      EXPECT_EQ(blocks[i][kFrame - 1], i + 1);
    }
    for (unsigned char* block : blocks) FreeFrameMemory(block, kFrame);
  }
}
#endif

}  // namespace
}  // namespace minihost

// The parts of a frame range that farm tasks render.
#include "minihost/render/frame_chunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace minihost {
namespace {

TEST(FrameChunk, PartsCoverTheRangeExactlyOnceInOrder) {
  const FrameRange ranges[] = {{0, 0}, {0, 9}, {5, 7}, {3, 102}, {0, 23}};
  for (const FrameRange& range : ranges) {
    for (int64_t n : {1, 2, 3, 4, 7, 24, 25, 200}) {
      int64_t next = range.first;
      int64_t shortest = std::numeric_limits<int64_t>::max(), longest = 0;
      for (int64_t k = 0; k < n; ++k) {
        auto part = ChunkOfRange(range, FrameChunk{k, n});
        // An empty part counts as length 0 in the balance check: 10 frames in 4 parts give lengths
        // of 2 and 3, in 24 parts 0 and 1.
        const int64_t length = part ? part->Count() : 0;
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        // An empty part leaves next alone, so the part after it must go on from the same frame.
        if (!part) continue;
        EXPECT_EQ(part->first, next) << "part " << k << "/" << n;
        next = part->last + 1;
      }
      // Each part began where the one before ended, so reaching one past the last frame rules out
      // gaps and overlaps.
      EXPECT_EQ(next, range.last + 1) << n << " parts of " << range.first << "-" << range.last;
      EXPECT_LE(longest - shortest, 1) << n << " parts";
    }
  }
}

TEST(FrameChunk, MorePartsThanFramesLeavesSomeEmpty) {
  const FrameRange range{10, 12};
  int empty = 0;
  for (int64_t k = 0; k < 5; ++k) {
    if (auto part = ChunkOfRange(range, FrameChunk{k, 5})) {
      EXPECT_EQ(part->Count(), 1);
    } else {
      ++empty;
    }
  }
  EXPECT_EQ(empty, 2);
}

TEST(FrameChunk, TheWidestRangeSplitsWithoutOverflow) {
  // This range holds as many frames as an int64_t can count, so multiplying that count by a part
  // index of 2 or more would overflow.
  const FrameRange range{0, std::numeric_limits<int64_t>::max() - 1};
  const int64_t n = kMaxFrameChunks;
  auto last = ChunkOfRange(range, FrameChunk{n - 1, n});
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->last, range.last);
  auto first = ChunkOfRange(range, FrameChunk{0, n});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->first, 0);
  EXPECT_GT(first->last, 0);
}

}  // namespace
}  // namespace minihost

/*
 * Checks a bit set whose size is chosen at run time: new or resized sets are clear, single bits
 * change alone, and indices outside the set are ignored on writes and read as false.
 */
#include <gtest/gtest.h>

#include "host/bitarray.h"

namespace {

TEST(BitArray, StartsClearAndSetsAndClearsSingleBits) {
  // The sizes lie on both sides of 64, where an array of 64-bit words would need a second word.
  for (int size : {1, 63, 64, 65, 200}) {
    SCOPED_TRACE(size);
    BitArray bits(size);
    EXPECT_EQ(bits.GetSize(), size);
    for (int i = 0; i < size; ++i) EXPECT_FALSE(bits[i]);
    bits.Set(0);
    bits.Set(size - 1);
    EXPECT_TRUE(bits[0]);
    EXPECT_TRUE(bits[size - 1]);
    // With size 1 the middle index is 0, which was just set, so small sizes are left out.
    if (size > 2) {
      EXPECT_FALSE(bits[size / 2]);
    }
    bits.Clear(size - 1);
    EXPECT_FALSE(bits[size - 1]);
    if (size > 1) {
      EXPECT_TRUE(bits[0]) << "clearing one bit leaves the others";
    }
  }
}

TEST(BitArray, IgnoresIndicesOutsideTheSet) {
  BitArray bits(10);
  bits.Set(-1);
  bits.Set(10);
  bits.Clear(1000);
  EXPECT_FALSE(bits[-1]);
  EXPECT_FALSE(bits[10]);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(bits[i]);
  BitArray empty;
  EXPECT_EQ(empty.GetSize(), 0);
  empty.Set(0);
  empty.ClearAll();
  EXPECT_FALSE(empty[0]);
}

TEST(BitArray, ResizingAndClearingAllLeaveEveryBitClear) {
  BitArray bits(130);
  for (int i = 0; i < 130; i += 3) bits.Set(i);
  bits.ClearAll();
  for (int i = 0; i < 130; ++i) EXPECT_FALSE(bits[i]);
  bits.Set(129);
  bits.SetSize(300);
  EXPECT_EQ(bits.GetSize(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(bits[i]);
  bits.SetSize(-5);
  EXPECT_EQ(bits.GetSize(), 0);
}

}  // namespace

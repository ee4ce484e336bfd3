#include "minihost/render/synthetic_footage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace minihost {
namespace {

constexpr FootageSize kSize{96, 64};
constexpr int kFrames = 6;

// The mean column of the disc's pixels (the brightest) on row y.
double DiscCentreOnRow(const std::vector<uint8_t>& pixels, int y) {
  double sum = 0;
  int count = 0;
  for (int x = 0; x < kSize.width; ++x) {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize.width + x) * 3];
    if (p[0] > 240 && p[1] > 240) {
      sum += x;
      ++count;
    }
  }
  return count > 0 ? sum / count : -1;
}

TEST(SyntheticFootage, EachFrameHoldsTwoFieldsRecordedHalfAFrameApart) {
  const int middle = kSize.height / 2;
  std::vector<double> fieldCentres;
  for (int n = 0; n < kFrames; ++n) {
    std::vector<uint8_t> frame = FootageFrame(kSize, n, kFrames);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kSize.width) * kSize.height * 3);
    fieldCentres.push_back(DiscCentreOnRow(frame, middle));      // even row: first field
    fieldCentres.push_back(DiscCentreOnRow(frame, middle + 1));  // odd row: second field
    // Rows of one field agree (within the edge's antialiasing), while the fields stand about
    // five pixels apart.
    EXPECT_NEAR(DiscCentreOnRow(frame, middle - 2), fieldCentres[2 * n], 1.0);
  }
  // The disc moves the same way at every field: the fields are apart in time.
  for (size_t i = 1; i < fieldCentres.size(); ++i) {
    EXPECT_GT(fieldCentres[i], fieldCentres[i - 1] + 3.0) << i;
    EXPECT_NEAR(fieldCentres[i] - fieldCentres[i - 1], fieldCentres[1] - fieldCentres[0], 1.0);
  }
}

TEST(SyntheticFootage, WhatDoesNotMoveIsTheSameInEveryFrame) {
  std::vector<uint8_t> first = FootageFrame(kSize, 0, kFrames);
  std::vector<uint8_t> last = FootageFrame(kSize, kFrames - 1, kFrames);
  // The top rows lie above the disc; outside the bar's path they never change.
  for (int x = 0; x < 4; ++x) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(first[static_cast<size_t>(x) * 3 + c],
                                          last[static_cast<size_t>(x) * 3 + c]);
  }
  EXPECT_NE(first, last);
}

}  // namespace
}  // namespace minihost

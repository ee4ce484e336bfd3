#include "soak/flat_memory_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using soak::FlatMemoryCheck;
using soak::ResidentMemory;

constexpr long kMiB = 1024;

// Runs a check over readings (the first at its start, then one per step) and answers Flat().
bool FlatOver(const std::vector<ResidentMemory>& readings) {
  size_t next = 0;
  FlatMemoryCheck check(static_cast<int>(readings.size()) - 1,
                        [&] { return readings[next < readings.size() ? next++ : next - 1]; });
  for (int step = 1; step < static_cast<int>(readings.size()); ++step) check.StepDone(step);
  return check.Flat();
}

// A phase of 20 steps: resident size from `from` to `to` MiB in equal steps, the peak at least
// the resident size and never below `peak` MiB.
std::vector<ResidentMemory> Phase(long from, long to, long peak) {
  std::vector<ResidentMemory> readings;
  long highest = peak * kMiB;
  for (int i = 0; i <= 20; ++i) {
    long current = (from + (to - from) * i / 20) * kMiB;
    highest = std::max(highest, current);
    readings.push_back({current, highest});
  }
  return readings;
}

TEST(FlatMemoryCheck, GrowthOfTheResidentSizeOrItsPeakIsNotFlat) {
  struct Case {
    const char* label;
    std::vector<ResidentMemory> readings;
    bool flat;
  };
  const Case cases[] = {
      {"steady", Phase(100, 100, 100), true},
      {"steady below an earlier phase's peak", Phase(100, 100, 400), true},
      {"within 5 %", Phase(100, 104, 100), true},
      {"growing, its peak with it", Phase(100, 200, 100), false},
      // An earlier, larger phase's peak hides this growth from a check of the peak alone.
      {"growing below an earlier phase's peak", Phase(100, 200, 400), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlatOver(c.readings), c.flat) << c.label;
  }
}

TEST(FlatMemoryCheck, NoFiguresAreNotFlat) {
  EXPECT_FALSE(FlatOver(std::vector<ResidentMemory>(11)));
}

}  // namespace

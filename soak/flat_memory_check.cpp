#include "soak/flat_memory_check.h"

#include <algorithm>
#include <cstdio>

namespace soak {
namespace {

constexpr int kWarmUpShareDivisor = 10;  // the first tenth of the steps
constexpr double kKiBPerMiB = 1024.0;

double MiB(long kib) { return static_cast<double>(kib) / kKiBPerMiB; }

}  // namespace

FlatMemoryCheck::FlatMemoryCheck(int stepCount)
    : steps(stepCount),
      warmUpSteps(std::max(1, stepCount / kWarmUpShareDivisor)),
      atStart(ReadResidentMemory()) {}

void FlatMemoryCheck::StepDone(int done) {
  ResidentMemory now = ReadResidentMemory();
  if (done == warmUpSteps) {
    afterWarmUp = now;
    lowestAfterWarmUpKiB = highestAfterWarmUpKiB = now.currentKiB;
  } else if (done > warmUpSteps) {
    lowestAfterWarmUpKiB = std::min(lowestAfterWarmUpKiB, now.currentKiB);
    highestAfterWarmUpKiB = std::max(highestAfterWarmUpKiB, now.currentKiB);
  }
  if (done == steps) atEnd = now;
}

bool FlatMemoryCheck::Flat() const {
  if (afterWarmUp.peakKiB <= 0 || atEnd.peakKiB <= 0) return false;
  return static_cast<double>(atEnd.peakKiB - afterWarmUp.peakKiB) <=
         kAllowedPeakGrowth * static_cast<double>(atEnd.peakKiB);
}

std::string FlatMemoryCheck::Figures() const {
  const double growth =
      atEnd.peakKiB > 0
          ? 100.0 * static_cast<double>(atEnd.peakKiB - afterWarmUp.peakKiB) / static_cast<double>(atEnd.peakKiB)
          : 0.0;
  char text[320];
  std::snprintf(text, sizeof text,
                "peak resident size %.1f MiB at the start, %.1f MiB after %d of %d steps, "
                "%.1f MiB at the end (%+.2f %% of the end); resident size after step %d "
                "between %.1f and %.1f MiB",
                MiB(atStart.peakKiB), MiB(afterWarmUp.peakKiB), warmUpSteps, steps,
                MiB(atEnd.peakKiB), growth, warmUpSteps, MiB(lowestAfterWarmUpKiB),
                MiB(highestAfterWarmUpKiB));
  return text;
}

}  // namespace soak

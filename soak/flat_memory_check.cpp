/*
 * Takes a reading when built and one after each step, but keeps only those at the start, at the
 * end of the warm-up and at the last step, plus the range in between. Flat compares the last two
 * kept; the start is only printed. The counts given to StepDone must hit both the warm-up step and
 * the last step, or Flat answers false.
 */
#include "soak/flat_memory_check.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace soak {
namespace {

constexpr int kWarmUpShareDivisor = 10;  // the first tenth of the steps
constexpr double kKiBPerMiB = 1024.0;

double MiB(long kib) { return static_cast<double>(kib) / kKiBPerMiB; }

// Growth as a share of the later figure: 95 to 100 gives 0.05, and a shrinking size gives a
// negative share, which passes.
double Growth(long from, long to) {
  return to > 0 ? static_cast<double>(to - from) / static_cast<double>(to) : 0.0;
}

FlatMemoryCheck::Reader ProcessReader() {
  ResetPeakResidentMemory();
  return ReadResidentMemory;
}

}  // namespace

// The members are set in the order they are declared, so read is ready when atStart calls it, and
// the default reader has reset the peak by then. 600 steps give 60 warm-up steps; 5 steps give 0,
// raised to 1 so that StepDone can meet it.
FlatMemoryCheck::FlatMemoryCheck(int stepCount, Reader reader)
    : read(reader ? std::move(reader) : ProcessReader()),
      steps(stepCount),
      warmUpSteps(std::max(1, stepCount / kWarmUpShareDivisor)),
      atStart(read()) {}

void FlatMemoryCheck::StepDone(int done) {
  ResidentMemory now = read();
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
  // Growth answers 0.0 for a zero end figure, which would pass as flat, so missing readings are
  // turned down first.
  if (afterWarmUp.peakKiB <= 0 || atEnd.peakKiB <= 0 || atEnd.currentKiB <= 0) return false;
  return Growth(afterWarmUp.peakKiB, atEnd.peakKiB) <= kAllowedPeakGrowth &&
         Growth(afterWarmUp.currentKiB, atEnd.currentKiB) <= kAllowedPeakGrowth;
}

std::string FlatMemoryCheck::Figures() const {
  char text[400];
  std::snprintf(text, sizeof text,
                "peak resident size %.1f MiB at the start, %.1f MiB after %d of %d steps, "
                "%.1f MiB at the end (%+.2f %% of the end); resident size %.1f MiB after step "
                "%d, %.1f MiB at the end (%+.2f %%), between %.1f and %.1f MiB",
                MiB(atStart.peakKiB), MiB(afterWarmUp.peakKiB), warmUpSteps, steps,
                MiB(atEnd.peakKiB), 100.0 * Growth(afterWarmUp.peakKiB, atEnd.peakKiB),
                MiB(afterWarmUp.currentKiB), warmUpSteps, MiB(atEnd.currentKiB),
                100.0 * Growth(afterWarmUp.currentKiB, atEnd.currentKiB),
                MiB(lowestAfterWarmUpKiB), MiB(highestAfterWarmUpKiB));
  return text;
}

}  // namespace soak

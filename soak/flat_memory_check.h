// Whether a long run keeps its memory flat: the peak resident size once the first tenth of the
// run is done, against the peak at its end. The first tenth fills what a run keeps for good
// (caches, tables, the plug-in's buffers); after it, the peak may grow by at most 5 %.
#pragma once

#include <string>

#include "soak/resident_memory.h"

namespace soak {

class FlatMemoryCheck {
 public:
  // steps: how many steps the run takes.
  explicit FlatMemoryCheck(int steps);

  // Called after each step, with the number of steps done (1 to steps).
  void StepDone(int done);

  bool Flat() const;
  // One line of figures: start, after the first tenth, end, growth, lowest and highest current
  // resident size after the first tenth.
  std::string Figures() const;

 private:
  int steps;
  int warmUpSteps;
  ResidentMemory atStart;
  ResidentMemory afterWarmUp;
  ResidentMemory atEnd;
  long lowestAfterWarmUpKiB = 0;
  long highestAfterWarmUpKiB = 0;
};

// At most this share of growth of the peak after the first tenth.
constexpr double kAllowedPeakGrowth = 0.05;

}  // namespace soak

// Whether a long run keeps its memory flat: the resident size and its peak once the first tenth
// of the run is done, against both at its end. The first tenth fills what a run keeps for good
// (caches, tables, the plug-in's buffers); after it, neither may grow by more than 5 %. The
// peak alone would not do: a run that follows a larger one starts below the process's peak and
// could grow up to it unseen. So the check resets the kernel's peak when it starts, and watches
// the current resident size as well.
#pragma once

#include <functional>
#include <string>

#include "soak/resident_memory.h"

namespace soak {

class FlatMemoryCheck {
 public:
  using Reader = std::function<ResidentMemory()>;
  // steps: how many steps the run takes. read gives the figures after each step; the default
  // reads the process's own after resetting its peak.
  explicit FlatMemoryCheck(int steps, Reader read = {});

  // Called after each step, with the number of steps done (1 to steps).
  void StepDone(int done);

  bool Flat() const;
  // One line of figures: the peak and the resident size after the first tenth and at the end,
  // each one's growth, lowest and highest resident size after the first tenth.
  std::string Figures() const;

 private:
  Reader read;
  int steps;
  int warmUpSteps;
  ResidentMemory atStart;
  ResidentMemory afterWarmUp;
  ResidentMemory atEnd;
  long lowestAfterWarmUpKiB = 0;
  long highestAfterWarmUpKiB = 0;
};

// At most this share of growth of the peak, and of the resident size, after the first tenth.
constexpr double kAllowedPeakGrowth = 0.05;

}  // namespace soak

// The performance targets: each the ratio of the medians of two benchmarks of one run, so that a
// loaded machine slows both sides alike and the ratio still means something.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct RatioTarget {
  std::string numerator;    // benchmark name, e.g. "BM_SeparateFields/720/486"
  std::string denominator;  // the reference it is measured against
  double limit = 0.0;       // met when numerator / denominator <= limit
};

const std::vector<RatioTarget>& RatioTargets();

}  // namespace bench

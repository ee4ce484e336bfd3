// What one soak run reports: whether it passed and one line of figures.
#pragma once

#include <string>

namespace soak {

struct SoakResult {
  bool passed = false;
  std::string line;
};

}  // namespace soak

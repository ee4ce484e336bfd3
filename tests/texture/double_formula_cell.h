// The cell that a plain lookup must read along one axis, by the double-precision formula that
// defines it, written out independently of the code under test: trunc((c - floor(c)) * size),
// the fraction and its product in double precision, NaN giving cell 0 and a fraction that
// rounds to 1 the last cell. The samplers' faster arithmetic must agree with it for every float.
#pragma once

#include <cmath>

namespace texture_tests {

inline int DoubleFormulaCell(float coordinate, int size) {
  const double c = coordinate;
  const double scaled = (c - std::floor(c)) * size;
  if (!(scaled >= 0.0)) return 0;
  if (scaled >= size) return size - 1;
  return static_cast<int>(scaled);
}

}  // namespace texture_tests

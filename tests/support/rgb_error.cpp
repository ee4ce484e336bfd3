/*
 * Flattens pictures into lists of channel values, alpha left out, and reduces two such lists to
 * one relative error.
 */
#include "tests/support/rgb_error.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

std::vector<uint16_t> RgbValues(const minihost::bmm::PixelStorage& storage, int bits) {
  std::vector<uint16_t> rgb;
  rgb.reserve(storage.PixelCount() * 3);
  for (size_t i = 0; i < storage.PixelCount(); ++i) {
    const BMM_Color_64& p = storage.Data()[i];
    for (uint16_t v : {p.r, p.g, p.b}) {
      // Adding half the divisor before dividing rounds to nearest: 128 gives 0, 129 gives 1, 65535
      // gives 255.
      rgb.push_back(bits > 8 ? v : static_cast<uint16_t>((v * 255u + 32767u) / 65535u));
    }
  }
  return rgb;
}

double RmsError(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, double full) {
  // Values past the end of the shorter list do not count.
  const size_t n = std::min(a.size(), b.size());
  if (n == 0) return 1.0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  return std::sqrt(sum / double(n)) / full;
}

}  // namespace testing_support

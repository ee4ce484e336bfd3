// Texture coordinates made safe for lookups: u wraps, v is clamped to [0, 1] (v = 0 at the top
// row), and every float, NaN and infinities included, gives a defined pixel index.
#pragma once

#include <algorithm>
#include <cmath>

namespace minihost::bmm {

// u reduced to [0, 1); NaN and infinities (which have no position) give 0.
inline float WrapUnit(float u) {
  if (!std::isfinite(u)) return 0.0f;
  float wrapped = u - std::floor(u);
  return wrapped < 1.0f ? wrapped : 0.0f;  // a tiny negative u rounds up to 1, which is 0 again
}

// v clamped to [0, 1]; NaN gives 0.
inline float ClampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// A filter width: its size, with NaN as 0; infinity stays and means the whole image.
inline float SpanOf(float d) { return std::isnan(d) ? 0.0f : std::fabs(d); }

// The pixel (0 to size - 1) holding position unit × size of a unit in [0, 1].
inline int IndexOf(float unit, int size) {
  int index = static_cast<int>(unit * static_cast<float>(size));
  return std::min(index, size - 1);
}

}  // namespace minihost::bmm

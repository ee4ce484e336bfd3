#include "minihost/bmm/pixel_storage.h"

#include <algorithm>
#include <cstring>

namespace minihost::bmm {

PixelStorage::PixelStorage(int w, int h)
    : width(static_cast<uint16_t>(w)),
      height(static_cast<uint16_t>(h)),
      pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

int PixelStorage::ReadPixels(int x, int y, int count, BMM_Color_64* out) const {
  if (!SpanInside(x, y, count)) return 0;
  // A lookup reads one pixel; a call into memcpy for 8 bytes costs more than the read itself.
  if (count == 1) {
    *out = Row(y)[x];
    return 1;
  }
  if (count > 0) std::memcpy(out, Row(y) + x, static_cast<size_t>(count) * sizeof(BMM_Color_64));
  return 1;
}

int PixelStorage::PutPixels(int x, int y, int count, const BMM_Color_64* in) {
  if (!SpanInside(x, y, count)) return 0;
  if (count > 0) std::memcpy(Row(y) + x, in, static_cast<size_t>(count) * sizeof(BMM_Color_64));
  return 1;
}

void PixelStorage::Clear() { std::fill(pixels.begin(), pixels.end(), BMM_Color_64{}); }

}  // namespace minihost::bmm

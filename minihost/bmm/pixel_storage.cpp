/*
 * Owns a bitmap's pixels in one vector and keeps the inherited size, first-pixel pointer and
 * stride in step with it. Whatever replaces or resizes the vector ends in DescribeBuffer, because
 * the pointer would otherwise still refer to the old buffer. Taking the pixels or moving from a
 * storage goes through Empty, which leaves it 0 by 0.
 */
#include "minihost/bmm/pixel_storage.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace minihost::bmm {

PixelStorage::PixelStorage(int w, int h)
    : pixels(static_cast<size_t>(w) * static_cast<size_t>(h), BMM_Color_64{}) {
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
  DescribeBuffer();
}

PixelStorage::PixelStorage(int w, int h, Unfilled)
    : pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
  DescribeBuffer();
}

PixelStorage::PixelStorage(const PixelStorage& other) : BitmapPixels(other), pixels(other.pixels) {
  DescribeBuffer();
}

PixelStorage::PixelStorage(PixelStorage&& other) noexcept
    : BitmapPixels(other), pixels(std::move(other.pixels)) {
  DescribeBuffer();
  other.Empty();
}

PixelStorage& PixelStorage::operator=(const PixelStorage& other) {
  if (this != &other) {
    pixels = other.pixels;
    BitmapPixels::operator=(other);
    // The base assignment takes over other's description, so the pointer is set again to this
    // storage's own copy.
    DescribeBuffer();
  }
  return *this;
}

PixelStorage& PixelStorage::operator=(PixelStorage&& other) noexcept {
  if (this != &other) {
    pixels = std::move(other.pixels);
    BitmapPixels::operator=(other);
    DescribeBuffer();
    other.Empty();
  }
  return *this;
}

void PixelStorage::DescribeBuffer() {
  firstPixel = pixels.empty() ? nullptr : pixels.data();
  rowStride = width;
}

FramePixels PixelStorage::TakePixels() {
  FramePixels taken = std::move(pixels);
  Empty();
  return taken;
}

FramePixels PixelStorage::ExchangePixels(FramePixels replacement) {
  // Only the count is compared, as a buffer carries no width or height; a mismatch throws before
  // anything changes.
  if (replacement.size() != pixels.size()) {
    throw std::invalid_argument("pixels handed over to a storage of another size");
  }
  pixels.swap(replacement);
  DescribeBuffer();
  return replacement;
}

void PixelStorage::Empty() {
  pixels.clear();
  width = 0;
  height = 0;
  DescribeBuffer();
}

int PixelStorage::PutPixels(int x, int y, int count, const BMM_Color_64* in) {
  // With width 10, three pixels from x = 8 are refused whole (3 > 10 - 8), not cut short.
  if (!SpanInside(x, y, count)) return 0;
  if (count > 0) std::memcpy(Row(y) + x, in, static_cast<size_t>(count) * sizeof(BMM_Color_64));
  return 1;
}

void PixelStorage::Clear() { std::fill(pixels.begin(), pixels.end(), BMM_Color_64{}); }

}  // namespace minihost::bmm

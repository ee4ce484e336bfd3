// An output frame as the renderer fills it: float colours with alpha, row 0 at the top.
#pragma once

#include <cstddef>
#include <vector>

#include "host/types.h"

namespace minihost {

class FrameImage {
 public:
  FrameImage() = default;
  // An image of width × height pixels, every one set to fill.
  FrameImage(int width, int height, RgbaColor fill);

  int Width() const { return width; }
  int Height() const { return height; }
  RgbaColor* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const RgbaColor* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  const RgbaColor& At(int x, int y) const { return Row(y)[x]; }

 private:
  int width = 0;
  int height = 0;
  std::vector<RgbaColor> pixels;
};

}  // namespace minihost

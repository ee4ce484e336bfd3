// A picture that libswscale writes into: one packed or planar format at one size, laid out by
// libavutil's own rules for such buffers (rows of a width rounded up to 8 pixels, every row
// start aligned, spare bytes after the last row). libswscale's vector code stores whole blocks
// of pixels and may write past the end of a row by up to the alignment; a buffer of exactly
// width × height × bytes per pixel would be overrun at its end (and, with rows laid out back to
// back, the next row's first pixels overwritten).
#pragma once

#include <array>
#include <cstdint>

#include "minihost/bmm/libav_handles.h"

namespace minihost::bmm {

class ScalerPicture {
 public:
  // Makes the buffer hold a picture of format at width × height, keeping the memory it has when
  // the layout is the same. Answers false when libavutil knows no layout for it or the memory
  // cannot be had.
  bool Resize(AVPixelFormat format, int width, int height);

  uint8_t* const* Planes() { return planes.data(); }
  const int* Strides() const { return strides.data(); }
  // Row y of plane 0 (a packed format's only plane).
  const uint8_t* Row(int y) const { return planes[0] + static_cast<ptrdiff_t>(y) * strides[0]; }
  AVPixelFormat Format() const { return format; }
  int Width() const { return width; }
  int Height() const { return height; }

 private:
  AvMemory memory;
  std::array<uint8_t*, 4> planes{};
  std::array<int, 4> strides{};
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int width = 0;
  int height = 0;
};

}  // namespace minihost::bmm

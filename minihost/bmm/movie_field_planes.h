// One field of an interlaced planar frame as libswscale reads a picture: rows f, f + 2, ... of
// every plane (f 0 for the top field, the even rows; 1 for the bottom field), seen in place
// through a doubled stride.
//
// In an interlaced 4:2:0 frame the chroma rows alternate between the fields as the luma rows
// do, each chroma row of a field covering two of its luma rows. A field of h rows needs
// ceil(h / 2) chroma rows. Where the frame's height is 4k + 2, the bottom field has 2k + 1 luma
// rows but only k chroma rows of its own: seen in place, libswscale would read one row past the
// chroma plane. Such a field's chroma planes are copied with the field's last chroma row
// repeated (its nearest chroma; in a frame of two rows, the frame's only chroma row). Every
// other height gives each field the chroma rows it needs.
#pragma once

#include <array>
#include <cstdint>

#include "minihost/bmm/libav_handles.h"

namespace minihost::bmm {

class MovieFieldPlanes {
 public:
  // Points at field (0 or 1) of frame: a planar format, at least two rows, each plane's rows
  // from the top (positive strides). Answers false when the memory for a copy cannot be had.
  bool Take(const AVFrame& frame, int field);

  const uint8_t* const* Planes() const { return planes.data(); }
  const int* Strides() const { return strides.data(); }
  // The field's luma rows.
  int Height() const { return height; }

 private:
  // Copies the field's rows of plane into its scratch memory, `rows` rows, the last one the
  // field has repeated to fill them.
  bool CopyShortPlane(const AVFrame& frame, int field, int plane, int planeRows, int rows);

  std::array<const uint8_t*, AV_NUM_DATA_POINTERS> planes{};
  std::array<int, AV_NUM_DATA_POINTERS> strides{};
  std::array<AvMemory, AV_NUM_DATA_POINTERS> copies;
  std::array<size_t, AV_NUM_DATA_POINTERS> copyBytes{};
  int height = 0;
};

}  // namespace minihost::bmm

// The pixels of a loaded bitmap: 16-bit RGBA, rows from 0 at the top, stored row after row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/bitmap.h"
#include "minihost/process/frame_memory.h"

namespace minihost::bmm {

// A frame's 16-bit RGBA pixels, row after row, in frame memory. Sized without a value, its
// pixels start unwritten (frame_memory.h): PixelStorage gives them zeroes unless told otherwise.
using FramePixels = std::vector<BMM_Color_64, UnfilledFrameAllocator<BMM_Color_64>>;

class PixelStorage final : public BitmapPixels {
 public:
  PixelStorage() = default;
  // Width and height must lie within the image limits (image_limits.h); every pixel starts 0.
  PixelStorage(int width, int height);
  // Asks a storage to start without zeroes, for a reader that then writes every pixel
  // (FrameReader::WritesEveryPixel) and whose storage is dropped, unread, when it fails.
  struct Unfilled {};
  // As above, but no pixel holds anything until written: none may be read before.
  PixelStorage(int width, int height, Unfilled);
  // Copies and moves describe their own buffer to BitmapPixels; a moved-from storage is empty.
  PixelStorage(const PixelStorage& other);
  PixelStorage(PixelStorage&& other) noexcept;
  PixelStorage& operator=(const PixelStorage& other);
  PixelStorage& operator=(PixelStorage&& other) noexcept;
  ~PixelStorage() override = default;

  int PutPixels(int x, int y, int count, const BMM_Color_64* in);

  // Sets every pixel to 0 (black, transparent).
  void Clear();
  // Hands the pixels over, row after row, leaving the storage empty (0 by 0).
  FramePixels TakePixels();
  // Puts pixels, which must be as many as the storage holds, in place of its own and answers
  // its own: a buffer handed over instead of copied.
  FramePixels ExchangePixels(FramePixels replacement);

  BMM_Color_64* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const BMM_Color_64* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  BMM_Color_64* Data() { return pixels.data(); }
  const BMM_Color_64* Data() const { return pixels.data(); }
  size_t PixelCount() const { return pixels.size(); }

 private:
  // Whether count pixels from (x, y) lie inside the image; written so that nothing overflows.
  bool SpanInside(int x, int y, int count) const {
    return x >= 0 && y >= 0 && y < height && count >= 0 && count <= width - x;
  }

  // Points BitmapPixels at the buffer; called whenever the buffer or the size changes.
  void DescribeBuffer();
  // Leaves the storage 0 by 0 without pixels.
  void Empty();

  FramePixels pixels;
};

}  // namespace minihost::bmm

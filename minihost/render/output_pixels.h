// A rendered frame's pixels as an output stores them: 8- or 16-bit integers or floats, RGBA or
// RGB, row after row. The render converts each frame into these right after shading it, on the
// shading threads, so that a frame waiting to be encoded holds a quarter (8 bits) or half (16
// bits) of the float frame's memory and the encoders only encode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "minihost/process/frame_memory.h"
#include "minihost/render/frame_image.h"

namespace minihost {

class TaskPool;

// What each value of an output pixel is.
enum class OutputSample { kEightBit, kSixteenBit, kFloat };

struct PixelLayout {
  OutputSample sample = OutputSample::kEightBit;
  int channels = 4;  // 4: red, green, blue, alpha; 3: alpha left out
  bool operator==(const PixelLayout& other) const {
    return sample == other.sample && channels == other.channels;
  }
};

// Bytes of one value of sample, and of a frame of width × height pixels in layout.
size_t BytesPerValue(OutputSample sample);
size_t OutputFrameBytes(int width, int height, PixelLayout layout);

class OutputPixels {
 public:
  OutputPixels() = default;

  // Converts image into layout on the pool's threads and the calling thread (all of them on
  // the calling thread without a pool), reusing this buffer's memory where it is large enough.
  // Integers are round(f × 255) and min(65535, round(f × 65536)) of the clamped channel.
  void ConvertFrom(const FrameImage& image, PixelLayout layout, TaskPool* pool);

  // Sizes the buffer for width × height pixels of layout, whose values are then unspecified
  // until set: rows are set one by one, from several threads at once when the rows differ.
  void Resize(int width, int height, PixelLayout layout);
  // Sets row y from a row of Width() float colours, converted as ConvertFrom converts.
  void ConvertRow(int y, const RgbaColor* row);

  int Width() const { return width; }
  int Height() const { return height; }
  PixelLayout Layout() const { return layout; }
  // Bytes of one row.
  size_t RowBytes() const {
    return static_cast<size_t>(width) * layout.channels * BytesPerValue(layout.sample);
  }
  const void* Data() const { return bytes.get(); }
  const unsigned char* Row(int y) const { return bytes.get() + y * RowBytes(); }
  unsigned char* Row(int y) { return bytes.get() + y * RowBytes(); }

 private:
  int width = 0;
  int height = 0;
  PixelLayout layout;
  // Frame memory, not set when made: every row is written before it is read, and a frame's
  // memory is then first touched by the threads that write its rows, not all at once by one.
  std::unique_ptr<unsigned char[], FrameMemoryRelease> bytes;
  size_t capacity = 0;
};

}  // namespace minihost

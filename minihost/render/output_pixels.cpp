/*
 * Turns a float frame into the packed pixels an output stores. ConvertFrom sizes the buffer once
 * through Resize, then spreads the rows over the pool, and ConvertRow picks the conversion for the
 * layout's sample type. Resize has to run first, because the width and layout it sets give each
 * row its offset in the shared buffer.
 */
#include "minihost/render/output_pixels.h"

#include <cstring>

#include "minihost/process/task_pool.h"
#include "minihost/render/channel_quantization.h"

namespace minihost {

namespace {

// Rows per piece of a parallel conversion: a few hundred kilobytes of work each.
constexpr int64_t kRowsPerPiece = 16;

// The output stride is channels, not 4: with 3 channels pixel 2 starts at float 6, and alpha, last
// in values, is not copied.
void CopyFloats(const RgbaColor* in, size_t count, int channels, float* out) {
  for (size_t i = 0; i < count; ++i) {
    const float values[4] = {in[i].r, in[i].g, in[i].b, in[i].a};
    std::memcpy(out + i * channels, values, sizeof(float) * channels);
  }
}

}  // namespace

size_t BytesPerValue(OutputSample sample) {
  switch (sample) {
    case OutputSample::kEightBit: return sizeof(uint8_t);
    case OutputSample::kSixteenBit: return sizeof(uint16_t);
    case OutputSample::kFloat: return sizeof(float);
  }
  return sizeof(uint8_t);
}

size_t OutputFrameBytes(int width, int height, PixelLayout layout) {
  // Widened before multiplying, so the product is not formed in int: 1920 × 1080 RGBA at 16 bits
  // gives 16,588,800 bytes.
  return static_cast<size_t>(width) * static_cast<size_t>(height) * layout.channels *
         BytesPerValue(layout.sample);
}

void OutputPixels::Resize(int w, int h, PixelLayout asked) {
  width = w;
  height = h;
  layout = asked;
  // The memory of a larger earlier frame is kept: a buffer used again faults in no pages.
  const size_t needed = RowBytes() * static_cast<size_t>(height);
  if (needed > capacity) {
    // The old memory goes before the new is asked for, so that the two are not held at once;
    // growing therefore loses the old pixels.
    bytes.reset();
    bytes = std::unique_ptr<unsigned char[], FrameMemoryRelease>(
        static_cast<unsigned char*>(AllocateFrameMemory(needed)), FrameMemoryRelease{needed});
    capacity = needed;
  }
}

void OutputPixels::ConvertFrom(const FrameImage& image, PixelLayout asked, TaskPool* pool) {
  Resize(image.Width(), image.Height(), asked);
  ParallelFor(pool, height, kRowsPerPiece, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) ConvertRow(static_cast<int>(y), image.Row(static_cast<int>(y)));
  });
}

void OutputPixels::ConvertRow(int y, const RgbaColor* row) {
  const size_t count = static_cast<size_t>(width);
  unsigned char* out = bytes.get() + y * RowBytes();
  switch (layout.sample) {
    case OutputSample::kEightBit:
      ConvertToEightBit(row, count, layout.channels, out);
      break;
    case OutputSample::kSixteenBit:
      ConvertToSixteenBit(row, count, layout.channels, reinterpret_cast<uint16_t*>(out));
      break;
    case OutputSample::kFloat:
      CopyFloats(row, count, layout.channels, reinterpret_cast<float*>(out));
      break;
  }
}

}  // namespace minihost

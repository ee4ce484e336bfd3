// The host's Bitmap: one frame of a sequence in 16-bit RGBA pixel storage, with filtered
// lookups. The pyramid and the summed-area table are rebuilt lazily: PutPixels and GoTo only
// mark them stale, and the next GetFiltered with that filter rebuilds, so filtering always sees
// the current pixels (after a field separation, the separated ones).
//
// Lookups may come from several threads at once while nothing changes the pixels (a renderer
// shading the lines of one field in parallel): the first filtered lookup after a change builds
// the filter's table under a lock, and the others wait for it and then read.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "host/bitmap.h"
#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/mip_pyramid.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/bmm/summed_area_table.h"

namespace minihost::bmm {

class HostBitmap final : public Bitmap {
 public:
  explicit HostBitmap(std::unique_ptr<FrameSequence> frames);

  void DeleteThis() override;
  uint16_t Width() const override { return storage.Width(); }
  uint16_t Height() const override { return storage.Height(); }
  // Reads the frame again even when it is the one shown, since the pixels may have been
  // changed. A frame outside the sequence or one that cannot be read answers kBmmBadFrame
  // (kBmmNoMemory when memory ran out) and leaves every pixel 0; the failure is reported to the
  // manager.
  BitmapStatus GoTo(BitmapInfo* info) override;
  int PutPixels(int x, int y, int count, const BMM_Color_64* pixels) override;
  // Unknown codes mean no filtering.
  int SetFilter(int code) override;
  int GetFiltered(float u, float v, float du, float dv, BMM_Color_64* pixel) override;

  // Reads frame into the pixel storage; on failure every pixel is 0 and the error names the
  // frame. Does not report.
  BmmError ReadFrame(int32_t frame);
  int Filter() const { return filter; }
  int32_t FrameCount() const { return frames->FrameCount(); }
  bool HasAlpha() const { return frames->HasAlpha(); }

 private:
  void MarkStale();
  // Builds the chosen filter's table if it is stale; answers whether it can be read. Inline:
  // every filtered lookup asks, and the answer is almost always the flag's.
  bool TableReady() {
    const std::atomic<bool>* stale = filter == kBitmapFilterPyramidal    ? &pyramidStale
                                     : filter == kBitmapFilterSummedArea ? &summedAreaStale
                                                                         : nullptr;
    return stale == nullptr || !stale->load(std::memory_order_acquire) || BuildStaleTable();
  }
  // TableReady's build: apart, so that the lookups' path holds no lock or build.
  [[gnu::noinline]] bool BuildStaleTable();

  std::unique_ptr<FrameSequence> frames;
  PixelStorage storage;
  int filter = kBitmapFilterNone;
  MipPyramid pyramid;
  SummedAreaTable summedArea;
  // Set by changes, cleared (under buildLock) once the table is built from the current pixels.
  std::atomic<bool> pyramidStale{true};
  std::atomic<bool> summedAreaStale{true};
  std::mutex buildLock;
};

}  // namespace minihost::bmm

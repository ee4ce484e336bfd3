/*
 * Holds one bitmap's current pixels and answers filtered colour lookups on them. Frames come from
 * the sequence into a single storage, and each change to that storage marks both filter tables
 * stale. A table is rebuilt only when a lookup needs it, under a lock, so changing frames costs no
 * table work by itself.
 */
#include "minihost/bmm/host_bitmap.h"

#include <new>

#include "minihost/bmm/filter_coordinates.h"
#include "minihost/bmm/host_bitmap_manager.h"

namespace minihost::bmm {

// Members are initialised in declaration order, so frames must be declared before storage, whose
// size it supplies.
HostBitmap::HostBitmap(std::unique_ptr<FrameSequence> sequence)
    : frames(std::move(sequence)), storage(frames->Width(), frames->Height()) {
  pixelStorage = &storage;
}

void HostBitmap::DeleteThis() { delete this; }

void HostBitmap::MarkStale() {
  pyramidStale = true;
  summedAreaStale = true;
}

BmmError HostBitmap::ReadFrame(int32_t frame) {
  // Marked even if the read then fails, since a failed read also changes the pixels.
  MarkStale();
  BmmError error;
  try {
    error = frames->ReadFrame(frame, &storage);
  } catch (const std::bad_alloc&) {
    error = {kBmmNoMemory, "out of memory"};
  } catch (const std::exception& e) {
    error = {kBmmBadFile, e.what()};
  }
  if (error.Failed()) {
    // A failed read may leave part of a frame behind, so the storage is cleared.
    storage.Clear();
    if (frames->FrameCount() > 1) {
      error.text = FrameErrorText(frame, frames->Path().string(), error.text);
    }
  }
  return error;
}

BitmapStatus HostBitmap::GoTo(BitmapInfo* info) {
  BmmError error;
  if (info != nullptr) {
    error = ReadFrame(info->currentFrame);
  } else {
    MarkStale();
    storage.Clear();
    error = {kBmmBadFrame, frames->Path().string() + ": no frame given"};
  }
  if (!error.Failed()) return kBmmOk;
  // Whatever made the file unreadable, for the caller it is this frame that cannot be shown.
  if (error.status != kBmmNoMemory) error.status = kBmmBadFrame;
  HostManager().Report(error);
  return error.status;
}

int HostBitmap::PutPixels(int x, int y, int count, const BMM_Color_64* pixels) {
  MarkStale();
  return storage.PutPixels(x, y, count, pixels);
}

int HostBitmap::SetFilter(int code) {
  filter =
      code == kBitmapFilterPyramidal || code == kBitmapFilterSummedArea ? code : kBitmapFilterNone;
  // Only the structure of the chosen filter is kept.
  if (filter != kBitmapFilterPyramidal) {
    // Marking the dropped table stale makes a later switch back to this filter rebuild it from the
    // pixels of that time.
    pyramid.Clear();
    pyramidStale = true;
  }
  if (filter != kBitmapFilterSummedArea) {
    summedArea.Clear();
    summedAreaStale = true;
  }
  return 1;
}

bool HostBitmap::BuildStaleTable() {
  std::atomic<bool>* stale = filter == kBitmapFilterPyramidal    ? &pyramidStale
                             : filter == kBitmapFilterSummedArea ? &summedAreaStale
                                                                 : nullptr;
  if (stale == nullptr) return true;
  std::lock_guard<std::mutex> hold(buildLock);
  // Relaxed is enough here, because buildLock already orders this load after the previous
  // builder's writes.
  if (!stale->load(std::memory_order_relaxed)) return true;  // another lookup built it
  try {
    if (filter == kBitmapFilterPyramidal)
      pyramid.Build(storage);
    else
      summedArea.Build(storage);
  } catch (const std::bad_alloc&) {
    // No memory for the filter's tables: the lookup answers 0 and the next one tries again.
    pyramid.Clear();
    summedArea.Clear();
    return false;
  }
  // Stored last, with release, so a thread that reads false with acquire also sees the finished
  // table.
  stale->store(false, std::memory_order_release);
  return true;
}

int HostBitmap::GetFiltered(float u, float v, float du, float dv, BMM_Color_64* pixel) {
  *pixel = {};
  // A failed build still returns 1; only the zeroed pixel shows it.
  if (!TableReady()) return 1;
  switch (filter) {
    case kBitmapFilterPyramidal: *pixel = pyramid.Lookup(u, v, du, dv); break;
    case kBitmapFilterSummedArea: *pixel = summedArea.BoxAverage(u, v, du, dv); break;
    default:
      storage.ReadPixels(IndexOf(WrapUnit(u), storage.Width()),
                         IndexOf(ClampUnit(v), storage.Height()), 1, pixel);
      break;
  }
  return 1;
}

}  // namespace minihost::bmm

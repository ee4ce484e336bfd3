#include "minihost/bmm/decode_ahead.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "minihost/bmm/frame_reader.h"
#include "minihost/process/task_pool.h"

namespace minihost::bmm {

DecodeAhead::DecodeAhead(int threads, DecodedFrameCache& target, size_t frames)
    : cache(target),
      framesAtLeast(frames),
      decoders(std::make_unique<TaskPool>(std::max(threads, 1))) {}

// The pool's destructor runs the decodes still queued, which use the members above it.
DecodeAhead::~DecodeAhead() { decoders.reset(); }

int DecodeAhead::Depth(size_t frameBytes) {
  if (frameBytes == 0) return 0;
  if (framesAtLeast > 0 && cache.Budget() / framesAtLeast < frameBytes &&
      frameBytes <= SIZE_MAX / framesAtLeast) {
    cache.SetBudget(framesAtLeast * frameBytes);
  }
  // Frames decoded ahead, with the one shown, must fit in the cache together, or they push
  // each other out before they are shown.
  const size_t frames = cache.Budget() / frameBytes;
  const size_t fitting = frames > 0 ? frames - 1 : 0;
  return static_cast<int>(std::min<size_t>(fitting, static_cast<size_t>(decoders->Threads())));
}

void DecodeAhead::Queue(const AheadFrame& frame) {
  std::lock_guard<std::mutex> hold(lock);
  if (pending.count(frame.key) != 0) return;
  if (cache.Holds(frame.key, frame.stamp)) return;
  pending.insert(frame.key);
  decoders->Post([this, frame] { Decode(frame); });
}

bool DecodeAhead::WaitFor(const FrameKey& key) {
  std::unique_lock<std::mutex> hold(lock);
  if (pending.count(key) == 0) return false;
  settled.wait(hold, [&] { return pending.count(key) == 0; });
  return true;
}

void DecodeAhead::Decode(const AheadFrame& frame) {
  FramePixels decoded;
  try {
    // The same reader and the same read as the frame's own decode, so the pixels are the same.
    std::unique_ptr<FrameReader> image;
    if (!OpenFrameReader(frame.file, &image).Failed()) {
      // A frame that fails is dropped unread, so a reader that writes every pixel of a frame it
      // reads needs no zeroes first (a fill that costs about a quarter of its decode).
      const int width = frame.key.width;
      const int height = frame.key.height;
      PixelStorage storage = image->WritesEveryPixel(width, height)
                                 ? PixelStorage(width, height, PixelStorage::Unfilled{})
                                 : PixelStorage(width, height);
      if (!image->ReadFrame(0, &storage).Failed()) decoded = storage.TakePixels();
    }
  } catch (const std::exception&) {
    // Decoding ahead only saves time: the frame's own read will decode it and say what failed.
  }
  // Stored and no longer pending in one step: a frame stored, shown and taken out of the cache
  // while its decoder still counted it pending would not be queued again when asked for next.
  std::lock_guard<std::mutex> hold(lock);
  if (!decoded.empty()) {
    try {
      cache.Store(frame.key, frame.stamp, std::move(decoded), /*decodedAhead=*/true);
    } catch (const std::exception&) {
      // Not kept: the frame is decoded when shown. It must leave pending all the same, or a
      // wait for it would never end.
    }
  }
  pending.erase(frame.key);
  settled.notify_all();
}

}  // namespace minihost::bmm

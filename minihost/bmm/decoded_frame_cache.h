// Frames already decoded, kept so that showing a frame again (a loop, a ping pong, a second
// texture on the same file) costs a copy instead of a decode. Process-wide, least recently used
// first out, within a budget of bytes. An entry counts only while its file still has the size
// and modification time it had when decoded; a file that changed or went is decoded (or fails)
// afresh. A file rewritten with exactly the same size within the file system's time resolution
// is not noticed. Safe to use from several threads (the decoders that work ahead store into it
// while the bitmap's own reads fetch from it).
//
// Frames decoded ahead wait for their first show: beyond the budget, frames shown already go
// before them, so that a reader in order finds the frames ahead of it rather than those behind.
// A reader that shows each frame once takes a frame's pixels over instead of copying them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "host/bitmap.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost {
class TaskPool;
}

namespace minihost::bmm {

// Which frame: the file, its subimage, the size it was decoded (resized) to and, for a movie,
// the scan its conversion followed (a frame converted whole differs from one converted by field).
struct FrameKey {
  std::string file;
  int64_t subimage = 0;
  int width = 0;
  int height = 0;
  PixelScan scan = PixelScan::kUnknown;
  auto Tied() const { return std::tie(file, subimage, width, height, scan); }
  bool operator<(const FrameKey& other) const { return Tied() < other.Tied(); }
};

class DecodedFrameCache {
 public:
  // The default budget: 256 MiB, about fifteen 1920 x 1080 frames.
  static constexpr size_t kDefaultBudgetBytes = size_t{256} << 20;

  // Copies the frame into storage (which has the key's size) when it is held for a file that
  // still has stamp; answers whether it did. With copyPool (whose threads must be idle, as a
  // pool serves one caller at a time) its threads copy beside the calling one.
  bool Fetch(const FrameKey& key, const FileStamp& stamp, PixelStorage* storage,
             TaskPool* copyPool = nullptr);
  // Keeps a copy of storage's pixels, dropping the least recently used frames to make room.
  // Frames larger than half the budget are not kept.
  void Store(const FrameKey& key, const FileStamp& stamp, const PixelStorage& storage);
  // Keeps the pixels themselves (a frame of the key's size, row after row), without a copy.
  // decodedAhead: nothing has shown the frame yet, and it is kept before frames shown already.
  void Store(const FrameKey& key, const FileStamp& stamp, FramePixels pixels,
             bool decodedAhead = false);
  // Hands the frame's pixels over to storage (which has the key's size) in place of its own,
  // and forgets the frame, when it is held for a file that still has stamp; answers whether it
  // did. Costs no copy: for a reader that will not show the frame again while it is kept.
  bool Take(const FrameKey& key, const FileStamp& stamp, PixelStorage* storage);
  // Whether the frame is held for a file that has stamp.
  bool Holds(const FrameKey& key, const FileStamp& stamp);
  // Makes the frame, when held for a file that has stamp, the most recently used.
  void MarkRecent(const FrameKey& key, const FileStamp& stamp);

  // The bytes a frame of `pixels` pixels holds, as the budget counts them: its frame memory.
  static size_t FrameBytes(size_t pixels) {
    return FrameMemoryBytes(pixels * sizeof(BMM_Color_64));
  }

  // Sets the budget, dropping frames beyond it; 0 keeps nothing. Answers the budget before.
  size_t SetBudget(size_t bytes);
  size_t Budget();
  size_t HeldBytes();
  size_t HeldFrames();

 private:
  struct Entry {
    FrameKey key;
    FileStamp stamp;
    FramePixels pixels;
    size_t bytes = 0;  // as the budget counts them; the pixels may have been taken over
    bool awaitingShow = false;  // decoded ahead, neither fetched nor taken yet
  };
  using Order = std::list<Entry>;

  // Makes room for bytes more within the budget; false when a frame that large is not kept.
  bool MakeRoom(const FrameKey& key, size_t bytes);
  void Insert(Order entry, size_t bytes);
  // The entry held for key and stamp at the key's size; a stale one is dropped.
  Order::iterator Find(const FrameKey& key, const FileStamp& stamp, size_t pixels);
  // Answers the entry after it.
  Order::iterator Drop(Order::iterator entry);
  // Drops frames beyond bytes: the least recently used of those shown first, then those that
  // wait for their show.
  void ShrinkTo(size_t bytes);

  std::mutex lock;  // guards everything below
  size_t budget = kDefaultBudgetBytes;
  size_t heldBytes = 0;
  Order order;  // most recently used first
  std::map<FrameKey, Order::iterator> entries;
};

// The process-wide cache.
DecodedFrameCache& FrameCache();

}  // namespace minihost::bmm

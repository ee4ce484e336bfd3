#include "bench/cold_frames.h"

#include <algorithm>

#include "bench/cache_size.h"

namespace bench {
namespace {

// Touch twice the cache between two uses of a frame: with a replacement policy that is not
// strictly least-recently-used, one cache's worth can leave part of a frame behind.
constexpr std::size_t kCacheMultiple = 2;
// A virtual machine may report less cache than its host processor has: with the 16 MiB that one
// reported, frames cycled through 32 MiB still came back partly cached. So the cache counts as at
// least this large.
constexpr std::size_t kLeastCacheBytes = std::size_t{64} << 20;

}  // namespace

int ColdFrameCount(std::size_t bytesPerFrame, std::size_t companionBytes) {
  const std::size_t perUse = bytesPerFrame + companionBytes;
  const std::size_t cache = std::max(LastLevelCacheBytes(), kLeastCacheBytes);
  const std::size_t needed = kCacheMultiple * cache;
  if (perUse >= needed) return 1;
  // The uses of the other frames must touch `needed` bytes before this frame comes round again.
  return static_cast<int>((needed + perUse - 1) / perUse) + 1;
}

}  // namespace bench

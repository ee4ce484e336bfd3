#include "bench/cold_frames.h"

#include "bench/cache_size.h"

namespace bench {
namespace {

// Touch twice the cache between two uses of a frame: with a replacement policy that is not
// strictly least-recently-used, one cache's worth can leave part of a frame behind.
constexpr std::size_t kCacheMultiple = 2;
constexpr int kMinimumFrames = 2;

}  // namespace

int ColdFrameCount(std::size_t bytesPerFrame, std::size_t companionBytes) {
  std::size_t perUse = bytesPerFrame + companionBytes;
  if (perUse == 0) return kMinimumFrames;
  std::size_t needed = kCacheMultiple * LastLevelCacheBytes();
  std::size_t count = (needed + perUse - 1) / perUse + 1;
  return count < kMinimumFrames ? kMinimumFrames : static_cast<int>(count);
}

}  // namespace bench

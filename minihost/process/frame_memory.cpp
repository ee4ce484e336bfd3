#include "minihost/process/frame_memory.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#if defined(__linux__)
#include <list>
#include <mutex>
#endif

namespace minihost {

namespace {

constexpr size_t kLargeBlockGrain = size_t{2} << 20;

size_t RoundedUp(size_t bytes) {
  return (bytes + kLargeBlockGrain - 1) / kLargeBlockGrain * kLargeBlockGrain;
}

// Whether a block of bytes is a large one: aligned and rounded to the grain, and kept once
// freed.
bool IsLargeBlock(size_t bytes) {
#if defined(__linux__)
  return bytes >= kLargeBlockGrain && bytes <= SIZE_MAX - kLargeBlockGrain;
#else
  (void)bytes;
  return false;
#endif
}

#if defined(__linux__)
// Large blocks freed are kept for the next frame of their size: a render takes and gives back
// blocks of a few sizes frame after frame, and a block the process has touched before costs
// no page faults and no zeroing of fresh pages by the kernel when it is taken again. The
// blocks kept idle are bounded; beyond the bound the longest idle go back to the system.
class IdleBlocks {
 public:
  // A kept block of exactly rounded bytes, or null.
  void* Take(size_t rounded) {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
      if (it->bytes == rounded) {
        void* memory = it->memory;
        idleBytes -= rounded;
        blocks.erase(it);
        return memory;
      }
    }
    return nullptr;
  }

  void Keep(void* memory, size_t rounded) noexcept {
    std::list<Block> released;
    try {
      std::lock_guard<std::mutex> lock(mutex);
      blocks.push_front({memory, rounded});
      idleBytes += rounded;
      while (idleBytes > kMaxIdleBytes) {
        idleBytes -= blocks.back().bytes;
        released.splice(released.end(), blocks, std::prev(blocks.end()));
      }
    } catch (...) {
      std::free(memory);  // no room to keep it: it goes back at once
      return;
    }
    for (const Block& block : released) std::free(block.memory);
  }

 private:
  // About eight 1080p frames of 16-bit RGBA, or two of 3840 x 2160.
  static constexpr size_t kMaxIdleBytes = size_t{160} << 20;
  struct Block {
    void* memory;
    size_t bytes;
  };
  std::mutex mutex;
  std::list<Block> blocks;  // the most recently freed first
  size_t idleBytes = 0;
};

// Never destroyed: frames may be freed by static destructors after this file's would run.
IdleBlocks& Idle() {
  static IdleBlocks* idle = new IdleBlocks;
  return *idle;
}
#endif

}  // namespace

size_t FrameMemoryBytes(size_t bytes) { return IsLargeBlock(bytes) ? RoundedUp(bytes) : bytes; }

void* AllocateFrameMemory(size_t bytes) {
#if defined(__linux__)
  if (IsLargeBlock(bytes)) {
    const size_t rounded = RoundedUp(bytes);
    if (void* kept = Idle().Take(rounded)) return kept;
    void* memory = std::aligned_alloc(kLargeBlockGrain, rounded);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
  }
#endif
  return ::operator new(bytes);
}

void FreeFrameMemory(void* memory, [[maybe_unused]] size_t bytes) noexcept {
#if defined(__linux__)
  if (IsLargeBlock(bytes)) {
    if (memory != nullptr) Idle().Keep(memory, RoundedUp(bytes));
    return;
  }
#endif
  ::operator delete(memory);
}

}  // namespace minihost

#include "minihost/core/frame_memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace minihost {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t RoundedUp(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

// Whether a block of bytes is aligned and rounded to large pages.
bool TakesLargePages(size_t bytes) {
#if defined(__linux__)
  return bytes >= kLargePage && bytes <= SIZE_MAX - kLargePage;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace

size_t FrameMemoryBytes(size_t bytes) { return TakesLargePages(bytes) ? RoundedUp(bytes) : bytes; }

void* AllocateFrameMemory(size_t bytes) {
#if defined(__linux__)
  if (TakesLargePages(bytes)) {
    const size_t rounded = RoundedUp(bytes);
    void* memory = std::aligned_alloc(kLargePage, rounded);
    if (memory == nullptr) throw std::bad_alloc();
    // Asked before the memory is first touched, so that its pages come as 2 MiB pages. A
    // refusal leaves ordinary pages.
    madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
  }
#endif
  return ::operator new(bytes);
}

void FreeFrameMemory(void* memory, [[maybe_unused]] size_t bytes) noexcept {
#if defined(__linux__)
  if (TakesLargePages(bytes)) {
    std::free(memory);
    return;
  }
#endif
  ::operator delete(memory);
}

}  // namespace minihost

// Memory for frames. Blocks of at least 2 MiB are rounded up to whole 2 MiB and aligned to
// 2 MiB, so that frames of nearly the same size serve each other from the blocks kept idle
// (frame_memory.cpp), and so that a system that backs such ranges with 2 MiB pages of its own
// accord can; smaller blocks are ordinary. No 2 MiB pages are asked for: where the system runs
// in a virtual machine that hands its free memory back to the host, a fresh 2 MiB page is
// filled by the host piece by piece, and a render that asked for them spent more time in the
// kernel than it saved in address translations (the 2160p 16-bit render on seven cores after
// an idle pause: 2.1 s asking against 1.4 s not; 1080p to nothing on one core 1.15-1.73 s
// against 1.08-1.22 s).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace minihost {

// Throws std::bad_alloc when there is no memory.
void* AllocateFrameMemory(size_t bytes);
// Frees what AllocateFrameMemory(bytes) answered, with the same bytes.
void FreeFrameMemory(void* memory, size_t bytes) noexcept;
// The memory a block of bytes takes: a large block is rounded up to whole 2 MiB. Budgets of
// frames count this.
size_t FrameMemoryBytes(size_t bytes);

// Frees frame memory of `bytes` as a unique_ptr's deleter.
struct FrameMemoryRelease {
  size_t bytes = 0;
  void operator()(unsigned char* memory) const noexcept { FreeFrameMemory(memory, bytes); }
};

// An allocator of frame memory for standard containers.
template <typename T>
struct FrameAllocator {
  using value_type = T;
  FrameAllocator() = default;
  template <typename U>
  FrameAllocator(const FrameAllocator<U>&) noexcept {}
  T* allocate(size_t count) { return static_cast<T*>(AllocateFrameMemory(count * sizeof(T))); }
  void deallocate(T* memory, size_t count) noexcept { FreeFrameMemory(memory, count * sizeof(T)); }
  template <typename U>
  bool operator==(const FrameAllocator<U>&) const noexcept {
    return true;
  }
};

// Frame memory whose elements a container makes without a value: a vector's count constructor
// or resize leaves them as the memory holds them, instead of setting each to its default. For
// frames that are written whole before any of them is read; elements made from a value (a fill,
// a copy) are made as usual. Only for types that need no construction to be used once written.
template <typename T>
struct UnfilledFrameAllocator : FrameAllocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledFrameAllocator<U>;
  };
  UnfilledFrameAllocator() = default;
  template <typename U>
  UnfilledFrameAllocator(const UnfilledFrameAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U*) noexcept {
    static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>,
                  "only plain values may start unwritten");
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const UnfilledFrameAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace minihost

/*
 * Replaces the program's global new and delete with versions built on malloc and free, and lets a
 * test count or refuse allocations on its own thread. The two fixture classes hold no data: their
 * constructors reset and switch on part of one per-thread log, their destructors switch it off,
 * and Allocate consults it for each request. Two counters alive on one thread would therefore
 * share a count, and the first destroyed would stop it for both; the same holds for two failures.
 */
#include "tests/support/allocation_counter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr int kMaxRecorded = 64;

struct AllocationLog {
  bool counting = false;
  int count = 0;
  // A fixed array, because a growing container would call operator new from inside Allocate and
  // recurse.
  size_t sizes[kMaxRecorded] = {};
  // While a failure lives: the allocations seen so far and the one to refuse.
  bool failing = false;
  int seen = 0;
  int refuse = -1;
  bool refused = false;
};
thread_local AllocationLog allocationLog;

void* Allocate(std::size_t size) {
  AllocationLog& log = allocationLog;
  if (log.counting) {
    // From the 65th allocation on, the count still rises but no size is stored.
    if (log.count < kMaxRecorded) log.sizes[log.count] = size;
    ++log.count;
  }
  // The number is compared before it is raised: with refuse 2, requests 0 and 1 pass, the third
  // fails, and later ones pass because seen has moved on. A refused request has already been
  // counted above.
  if (log.failing && log.seen++ == log.refuse) {
    log.refused = true;
    return nullptr;
  }
  // malloc(0) may answer null, which operator new would take for a failure.
  return std::malloc(size != 0 ? size : 1);
}

}  // namespace

namespace testing_support {

AllocationCounter::AllocationCounter() {
  allocationLog.count = 0;
  allocationLog.counting = true;
}

AllocationCounter::~AllocationCounter() { allocationLog.counting = false; }

int AllocationCounter::Count() const { return allocationLog.count; }

std::vector<size_t> AllocationCounter::Sizes() const {
  const bool was = allocationLog.counting;
  allocationLog.counting = false;  // the answer's own allocation is not counted
  std::vector<size_t> sizes(allocationLog.sizes,
                            allocationLog.sizes + std::min(allocationLog.count, kMaxRecorded));
  allocationLog.counting = was;
  return sizes;
}

AllocationFailure::AllocationFailure(int index) {
  allocationLog.seen = 0;
  allocationLog.refuse = index;
  allocationLog.refused = false;
  allocationLog.failing = true;
}

AllocationFailure::~AllocationFailure() { allocationLog.failing = false; }

bool AllocationFailure::Refused() const { return allocationLog.refused; }

}  // namespace testing_support

// The replacements pair malloc with free throughout, which the compiler cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// Counts the allocations of the calling thread, and refuses one of them on request. A test
// program that uses it gets replacements of the global allocation functions (they come with
// this fixture's object file), which count while a counter lives, refuse while a failure lives,
// and otherwise only forward to malloc and free.
#pragma once

#include <cstddef>
#include <vector>

namespace testing_support {

class AllocationCounter {
 public:
  AllocationCounter();  // starts counting from 0
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  int Count() const;
  // The sizes of the first allocations counted (at most 64).
  std::vector<size_t> Sizes() const;
};

// Refuses the allocation numbered index (from 0) among those the calling thread makes while it
// lives, as a system out of memory would: operator new throws std::bad_alloc, its nothrow forms
// answer null. The allocations before and after it are made as usual.
class AllocationFailure {
 public:
  explicit AllocationFailure(int index);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // True once the allocation was reached and refused.
  bool Refused() const;
};

}  // namespace testing_support

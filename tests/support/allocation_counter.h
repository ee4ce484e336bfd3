// Counts the allocations of the calling thread. A test program that uses it gets replacements
// of the global allocation functions (they come with this fixture's object file), which count
// while a counter lives and otherwise only forward to malloc and free.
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

}  // namespace testing_support

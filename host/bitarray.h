// A fixed-size set of bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export.h"

class HOST_API BitArray {
 public:
  BitArray();
  explicit BitArray(int bits);  // all clear; throws std::bad_alloc when memory runs out
  BitArray(const BitArray&) = delete;
  BitArray& operator=(const BitArray&) = delete;
  ~BitArray();

  void SetSize(int bits);  // all clear
  int GetSize() const;
  void ClearAll();
  void Set(int i);
  void Clear(int i);
  bool operator[](int i) const;  // false for an index outside the set

 private:
  uint64_t* words;
  int size;
};

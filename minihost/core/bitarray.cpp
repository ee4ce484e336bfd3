/*
 * Packs bits 64 to a word in a heap array that the object owns. Resizing swaps in a zeroed array,
 * so earlier bits are lost. Reading an index outside the size answers false.
 */
#include "host/bitarray.h"

#include <algorithm>

namespace {

constexpr int kBitsPerWord = 64;

// Rounds up: 64 bits take one word, 65 take two.
int WordCount(int bits) { return (bits + kBitsPerWord - 1) / kBitsPerWord; }

uint64_t Mask(int i) { return uint64_t{1} << (i % kBitsPerWord); }

}  // namespace

BitArray::BitArray() : words(nullptr), size(0) {}

BitArray::BitArray(int bits) : words(nullptr), size(0) { SetSize(bits); }

BitArray::~BitArray() { delete[] words; }

void BitArray::SetSize(int bits) {
  bits = std::max(bits, 0);
  // Allocated before the old array is deleted, so a throwing new leaves words and size as they
  // were.
  uint64_t* fresh = bits == 0 ? nullptr : new uint64_t[WordCount(bits)]();
  delete[] words;
  words = fresh;
  size = bits;
}

int BitArray::GetSize() const { return size; }

void BitArray::ClearAll() { std::fill(words, words + WordCount(size), uint64_t{0}); }

// An index outside the set is ignored rather than written past the words.
void BitArray::Set(int i) {
  if (i >= 0 && i < size) words[i / kBitsPerWord] |= Mask(i);
}

void BitArray::Clear(int i) {
  if (i >= 0 && i < size) words[i / kBitsPerWord] &= ~Mask(i);
}

bool BitArray::operator[](int i) const {
  return i >= 0 && i < size && (words[i / kBitsPerWord] & Mask(i)) != 0;
}

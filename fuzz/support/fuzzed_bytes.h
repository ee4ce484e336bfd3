// Takes typed values off the front of a fuzz input; past its end every value is 0, so a target
// can ask for as many as it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace fuzzing {

class FuzzedBytes {
 public:
  FuzzedBytes(const uint8_t* data, size_t size) : next(data), left(size) {}

  template <typename T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    size_t count = left < sizeof(T) ? left : sizeof(T);
    if (count > 0) std::memcpy(&value, next, count);
    next += count;
    left -= count;
    return value;
  }

  // A value in [0, count); count must be positive.
  uint32_t TakeIndex(uint32_t count) { return Take<uint32_t>() % count; }

  // The first count bytes left, or all of them.
  std::string TakeBytes(size_t count) {
    if (count > left) count = left;
    std::string bytes(reinterpret_cast<const char*>(next), count);
    next += count;
    left -= count;
    return bytes;
  }
  std::string TakeRest() { return TakeBytes(left); }

  const uint8_t* Rest() const { return next; }
  size_t Left() const { return left; }

 private:
  const uint8_t* next;
  size_t left;
};

}  // namespace fuzzing

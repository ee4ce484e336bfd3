// The data set of the benchmark that runs now. Building a data set (frames of pixels, loaded
// bitmaps, textures) takes far longer than one measurement, and Google Benchmark calls a
// benchmark function several times per repetition, so the set is built once and kept until a
// benchmark asks for another one. Keeping only one set bounds the memory the program needs.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace bench {

class SharedData {
 public:
  virtual ~SharedData() = default;
};

namespace internal {
struct DataSlot {
  std::string key;
  std::unique_ptr<SharedData> data;
};
DataSlot& TheDataSlot();
}  // namespace internal

// The data set named key, made with make() (which answers a std::unique_ptr<T>) when the slot
// holds another one. The previous set is released first, so two large sets never coexist.
template <typename T, typename Make>
T& Shared(const std::string& key, Make&& make) {
  internal::DataSlot& slot = internal::TheDataSlot();
  if (slot.key != key || slot.data == nullptr) {
    slot.data.reset();
    slot.key.clear();
    slot.data = std::forward<Make>(make)();
    slot.key = key;
  }
  return static_cast<T&>(*slot.data);
}

// Releases the current data set.
void ReleaseSharedData();

}  // namespace bench

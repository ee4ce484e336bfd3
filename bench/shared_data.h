// The data sets of the benchmarks. Building one (frames of pixels, loaded bitmaps, textures)
// takes far longer than one measurement, Google Benchmark calls a benchmark function several
// times per repetition, and the repetitions of all benchmarks run interleaved. So each set is
// built once and kept while the sets together stay within a memory budget; beyond it the least
// recently used sets are released first.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace bench {

class SharedData {
 public:
  virtual ~SharedData() = default;
};

namespace internal {
struct DataSet {
  std::string key;
  std::size_t bytes = 0;
  std::unique_ptr<SharedData> data;
};
// Most recently used first.
std::list<DataSet>& TheDataSets();
// Releases the least recently used sets until `incoming` more bytes fit within the budget.
void MakeRoom(std::size_t incoming);
}  // namespace internal

// The memory that the kept data sets may take together; 2 GiB unless set, which holds every data
// set of the program at once, so that the interleaved repetitions rebuild none.
void SetSharedDataBudget(std::size_t bytes);

// The data set named key, made with make() (which answers a std::unique_ptr<T>) when it is not
// kept. bytes is what it takes, about; room is made before it is built.
template <typename T, typename Make>
T& Shared(const std::string& key, std::size_t bytes, Make&& make) {
  std::list<internal::DataSet>& sets = internal::TheDataSets();
  for (auto it = sets.begin(); it != sets.end(); ++it) {
    if (it->key == key) {
      sets.splice(sets.begin(), sets, it);
      return static_cast<T&>(*sets.front().data);
    }
  }
  internal::MakeRoom(bytes);
  std::unique_ptr<SharedData> data = std::forward<Make>(make)();
  sets.push_front({key, bytes, std::move(data)});
  return static_cast<T&>(*sets.front().data);
}

// Releases every data set.
void ReleaseSharedData();

}  // namespace bench

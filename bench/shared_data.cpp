/*
 * Keeps the list of data sets and its byte budget, dropping sets from the back, the least recently
 * used end, when a new set or a lowered budget needs room.
 */
#include "bench/shared_data.h"

namespace bench {
namespace {

std::size_t budget = std::size_t{2} << 30;

}  // namespace

namespace internal {

std::list<DataSet>& TheDataSets() {
  static std::list<DataSet> sets;
  return sets;
}

void MakeRoom(std::size_t incoming) {
  std::list<DataSet>& sets = TheDataSets();
  std::size_t held = 0;
  for (const DataSet& set : sets) held += set.bytes;
  // A set larger than the whole budget empties the list and is still let in.
  while (!sets.empty() && held + incoming > budget) {
    held -= sets.back().bytes;
    sets.pop_back();
  }
}

}  // namespace internal

void SetSharedDataBudget(std::size_t bytes) {
  budget = bytes;
  internal::MakeRoom(0);
}

void ReleaseSharedData() { internal::TheDataSets().clear(); }

}  // namespace bench

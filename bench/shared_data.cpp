#include "bench/shared_data.h"

namespace bench {
namespace internal {

DataSlot& TheDataSlot() {
  static DataSlot slot;
  return slot;
}

}  // namespace internal

void ReleaseSharedData() {
  internal::DataSlot& slot = internal::TheDataSlot();
  slot.data.reset();
  slot.key.clear();
}

}  // namespace bench

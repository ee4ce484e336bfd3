/*
 * Compares the bitmap manager's failure count with the one kept by Begin, so Begin must come
 * before the loads being watched.
 */
#include "minihost/render/load_failure_watch.h"

#include "minihost/bmm/host_bitmap_manager.h"

namespace minihost {

void LoadFailureWatch::Begin() { failuresAtBegin = bmm::HostManager().FailureCount(); }

bool LoadFailureWatch::Failed() const {
  return bmm::HostManager().FailureCount() != failuresAtBegin;
}

std::string LoadFailureWatch::Error() const { return bmm::HostManager().LastError(); }

}  // namespace minihost

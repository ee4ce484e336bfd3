#include "minihost/app/map/footage_scan.h"

#include "minihost/bmm/host_bitmap_manager.h"

namespace minihost::app {

void ShareStudiedScan(FootageStudies& studies, const std::string& image) {
  std::string unread;  // a clip that cannot be read fails in the render, which says why
  const analysis::FootageFieldOrder* footage =
      studies.Study(image, FootageStudies::Purpose::kWarning, &unread);
  if (footage == nullptr) return;
  switch (footage->detection.order) {
    case analysis::DetectedFieldOrder::kEven:
    case analysis::DetectedFieldOrder::kOdd:
      bmm::HostManager().SetPixelScan(image, bmm::PixelScan::kInterlaced);
      return;
    case analysis::DetectedFieldOrder::kProgressive:
      bmm::HostManager().SetPixelScan(image, bmm::PixelScan::kProgressive);
      return;
    case analysis::DetectedFieldOrder::kUndecided:
      return;
  }
}

}  // namespace minihost::app

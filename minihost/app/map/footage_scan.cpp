/*
 * Turns a field-order study into the pixel scan that the bitmap manager holds for an image. One
 * entry point may read frames to get its study, the other only looks up one already made.
 */
#include "minihost/app/map/footage_scan.h"

#include "minihost/bmm/host_bitmap_manager.h"

namespace minihost::app {

namespace {

void ShareScan(const analysis::FootageFieldOrder* footage, const std::string& image) {
  if (footage == nullptr) return;
  // Either decided order means interlaced, whichever field is first; an undecided study leaves the
  // manager's setting untouched.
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

}  // namespace

void ShareStudiedScan(FootageStudies& studies, const std::string& image) {
  std::string unread;  // a clip that cannot be read fails in the render, which says why
  ShareScan(studies.Study(image, FootageStudies::Purpose::kWarning, &unread), image);
}

void ShareKeptScan(FootageStudies& studies, const std::string& image) {
  ShareScan(studies.Kept(image), image);
}

}  // namespace minihost::app

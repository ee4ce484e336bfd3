#include "minihost/platform/win32_standin/common_controls.h"

#include <atomic>

#include "host/win32.h"

namespace minihost {
namespace {

std::atomic<int>& InitCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

int CommonControlsInitCount() { return InitCount().load(); }

void ClearCommonControlsInitLog() { InitCount().store(0); }

}  // namespace minihost

// The common control classes exist for every module from the start (the window layer makes
// the controls of a page by class name), so initialising them only records the call.
void WINAPI InitCommonControls() { ++minihost::InitCount(); }

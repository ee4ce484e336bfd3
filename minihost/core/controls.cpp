#include "minihost/core/controls.h"

#include <mutex>

#include "host/custcont.h"

namespace minihost {
namespace {

struct ControlsLog {
  std::mutex mutex;
  int commonControls = 0;
  std::vector<HINSTANCE> customControlModules;
};

ControlsLog& Log() {
  static ControlsLog log;
  return log;
}

}  // namespace

int CommonControlsInitCount() {
  std::lock_guard lock(Log().mutex);
  return Log().commonControls;
}

std::vector<HINSTANCE> CustomControlsInitModules() {
  std::lock_guard lock(Log().mutex);
  return Log().customControlModules;
}

void ClearControlsInitLog() {
  std::lock_guard lock(Log().mutex);
  Log().commonControls = 0;
  Log().customControlModules.clear();
}

}  // namespace minihost

// The host's window classes exist for every module from the start (minihost/ui makes the
// controls of a page by class name), so initialising them only records the call.
void WINAPI InitCommonControls() {
  std::lock_guard lock(minihost::Log().mutex);
  ++minihost::Log().commonControls;
}

void InitCustomControls(HINSTANCE module) {
  std::lock_guard lock(minihost::Log().mutex);
  minihost::Log().customControlModules.push_back(module);
}

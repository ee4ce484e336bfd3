#include "minihost/ui/custom_controls.h"

#include <mutex>

#include "host/custcont.h"

namespace minihost {
namespace {

struct CustomControlsLog {
  std::mutex mutex;
  std::vector<HINSTANCE> modules;
};

CustomControlsLog& Log() {
  static CustomControlsLog log;
  return log;
}

}  // namespace

std::vector<HINSTANCE> CustomControlsInitModules() {
  std::lock_guard lock(Log().mutex);
  return Log().modules;
}

void ClearCustomControlsInitLog() {
  std::lock_guard lock(Log().mutex);
  Log().modules.clear();
}

}  // namespace minihost

// The custom control classes exist for every module from the start (the window layer makes
// the controls of a page by class name), so initialising them only records the call.
void InitCustomControls(HINSTANCE module) {
  std::lock_guard lock(minihost::Log().mutex);
  minihost::Log().modules.push_back(module);
}

/*
 * Keeps a mutex-guarded list of module handles; a module recorded twice appears twice, and readers
 * get a copy.
 */
#include "minihost/ui/custom_controls.h"

#include <mutex>

namespace minihost {
namespace {

struct CustomControlsLog {
  std::mutex mutex;
  std::vector<HINSTANCE> modules;
};

// Built on first call, so recording works even during another file's static initialisation.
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

void RecordCustomControlsInit(HINSTANCE module) {
  std::lock_guard lock(Log().mutex);
  Log().modules.push_back(module);
}

}  // namespace minihost

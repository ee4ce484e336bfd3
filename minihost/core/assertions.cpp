/*
 * Collects failed assertions in one process-wide list: assert1 appends to it, and the other
 * functions copy or empty it under the same mutex.
 */
#include "minihost/core/assertions.h"

#include <mutex>

#include "host/assert.h"

namespace minihost {
namespace {

struct AssertionLog {
  std::mutex mutex;
  std::vector<AssertionReport> reports;
};

// Built on first call, so assertions during static initialisation can use it.
AssertionLog& Log() {
  static AssertionLog log;
  return log;
}

}  // namespace

std::vector<AssertionReport> AssertionReports() {
  std::lock_guard lock(Log().mutex);
  return Log().reports;
}

void ClearAssertionReports() {
  std::lock_guard lock(Log().mutex);
  Log().reports.clear();
}

}  // namespace minihost

void assert1(int line, const char* file) {
  minihost::AssertionLog& log = minihost::Log();
  std::lock_guard lock(log.mutex);
  log.reports.push_back({file == nullptr ? "" : file, line});
}

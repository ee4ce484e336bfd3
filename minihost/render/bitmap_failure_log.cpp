/*
 * Keeps the failure count and latest text behind one mutex, so that threads may record and read at
 * once.
 */
#include "minihost/render/bitmap_failure_log.h"

#include <mutex>

namespace minihost {

namespace {

struct FailureLog {
  std::mutex mutex;
  uint64_t count = 0;
  std::string last;
};

// Built on first use, so it is ready even for calls made during static initialization.
FailureLog& Log() {
  static FailureLog log;
  return log;
}

}  // namespace

void RecordBitmapFailure(const std::string& text) {
  FailureLog& log = Log();
  std::lock_guard lock(log.mutex);
  ++log.count;
  log.last = text;
}

uint64_t BitmapFailureCount() {
  FailureLog& log = Log();
  std::lock_guard lock(log.mutex);
  return log.count;
}

std::string LastBitmapFailure() {
  FailureLog& log = Log();
  std::lock_guard lock(log.mutex);
  // The copy is made before the lock is released.
  return log.last;
}

}  // namespace minihost

/*
 * Counts nested undo holds and logs how each was closed. Begin deepens the nesting, Accept and
 * Cancel each close one level, and an Accept that brings the depth back to zero adds an entry. The
 * log sits behind a mutex and is read as a copy.
 */
#include "host/hold.h"

#include <algorithm>
#include <mutex>

#include "minihost/core/hold_log.h"

namespace minihost {
namespace {

struct HoldRecord {
  std::mutex mutex;
  HoldLog log;
};

HoldRecord& Record() {
  static HoldRecord record;
  return record;
}

}  // namespace

HoldLog CurrentHoldLog() {
  std::lock_guard lock(Record().mutex);
  return Record().log;
}

void ClearHoldLog() {
  std::lock_guard lock(Record().mutex);
  Record().log = HoldLog();
}

}  // namespace minihost

Hold theHold;

Hold::Hold() = default;
Hold::~Hold() = default;

int Hold::Holding() { return depth > 0 ? 1 : 0; }

void Hold::Begin() {
  ++depth;
  auto& record = minihost::Record();
  std::lock_guard lock(record.mutex);
  ++record.log.begins;
  record.log.deepestNesting = std::max(record.log.deepestNesting, depth);
}

void Hold::Accept(const char* name) {
  auto& record = minihost::Record();
  std::lock_guard lock(record.mutex);
  if (depth == 0) {
    ++record.log.unmatchedCloses;
    return;
  }
  --depth;
  ++record.log.accepts;
  // Begin, Begin, Accept("a"), Accept("b") takes the depth through 1, 2, 1, 0, so just "b" becomes
  // an entry.
  if (depth == 0) record.log.entries.emplace_back(name == nullptr ? "" : name);
}

void Hold::Cancel() {
  auto& record = minihost::Record();
  std::lock_guard lock(record.mutex);
  if (depth == 0) {
    ++record.log.unmatchedCloses;
    return;
  }
  --depth;
  ++record.log.cancels;
}

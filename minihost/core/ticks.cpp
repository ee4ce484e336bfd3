/*
 * Holds the process-wide number of ticks per frame in one atomic, so it can be set and read from
 * different threads.
 */
#include "minihost/core/ticks.h"

#include <atomic>

#include "host/ticks.h"

namespace minihost {
namespace {

std::atomic<int>& TicksPerFrame() {
  // Built on first use, so static initialisers elsewhere can read it.
  static std::atomic<int> ticks{kDefaultTicksPerFrame};
  return ticks;
}

}  // namespace

bool SetTicksPerFrame(int ticks) {
  if (ticks < kMinimumTicksPerFrame) return false;
  TicksPerFrame().store(ticks);
  return true;
}

}  // namespace minihost

int GetTicksPerFrame() { return minihost::TicksPerFrame().load(); }

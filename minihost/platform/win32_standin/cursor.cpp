#include "minihost/platform/win32_standin/cursor.h"

#include <mutex>

namespace minihost {
namespace {

constexpr uintptr_t kArrowCursorId = 32512;
constexpr uintptr_t kWaitCursorId = 32514;

HostCursor theArrow{"arrow"};
HostCursor theWait{"wait"};

struct CursorState {
  std::mutex mutex;
  HCURSOR current = &theArrow;
  std::vector<HCURSOR> history;
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

HCURSOR ArrowCursor() { return &theArrow; }
HCURSOR WaitCursor() { return &theWait; }

HCURSOR CurrentCursor() {
  std::lock_guard lock(State().mutex);
  return State().current;
}

std::vector<HCURSOR> CursorHistory() {
  std::lock_guard lock(State().mutex);
  return State().history;
}

void ResetCursorState() {
  std::lock_guard lock(State().mutex);
  State().current = &theArrow;
  State().history.clear();
}

}  // namespace minihost

// The system cursors belong to no module: they are asked for with a null module, and no
// module carries cursors of its own.
HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name) {
  if (module != nullptr) return nullptr;
  auto id = reinterpret_cast<uintptr_t>(name);
  if (id == minihost::kArrowCursorId) return minihost::ArrowCursor();
  if (id == minihost::kWaitCursorId) return minihost::WaitCursor();
  return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  auto& state = minihost::State();
  std::lock_guard lock(state.mutex);
  HCURSOR previous = state.current;
  state.current = cursor;
  state.history.push_back(cursor);
  return previous;
}

// The host's cursors: the system's named cursors, the current one and every change of it.
#pragma once

#include <string>
#include <vector>

#include "host/win32.h"

struct HostCursor {
  std::string name;  // "arrow" or "wait"
};

namespace minihost {

HCURSOR ArrowCursor();
HCURSOR WaitCursor();

HCURSOR CurrentCursor();
// The cursor passed to each SetCursor call, in order.
std::vector<HCURSOR> CursorHistory();
// Back to the arrow, with an empty history.
void ResetCursorState();

}  // namespace minihost

// Shows the wait cursor for as long as it lives, then the arrow (not the cursor that was there
// before), on every way out.
#pragma once

#include "host/win32.h"

class BusyCursor {
 public:
  BusyCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
  ~BusyCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

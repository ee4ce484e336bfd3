// Controls found and their classes told apart through the system's windows.
#include "minihost/ui/window_lookup.h"

#include <windows.h>

namespace minihost::ui {

HWND FindControl(HWND dialog, int id) {
  return dialog != nullptr && IsWindow(dialog) ? GetDlgItem(dialog, id) : nullptr;
}

bool IsWindowClass(HWND window, const char* windowClass) {
  if (window == nullptr || !IsWindow(window)) return false;
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpiA(name, windowClass) == 0;
}

}  // namespace minihost::ui

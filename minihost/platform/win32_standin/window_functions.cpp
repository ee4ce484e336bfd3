// The Win32 window functions a module calls on its pages and their controls.
#include "host/win32.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/window_styles.h"

using namespace minihost::ui;

extern "C" {

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsLiveWindow(dialog)) return FALSE;
  for (auto& child : dialog->children) {
    if (child->id < first || child->id > last || !IsWindowClass(child.get(), kButtonClass)) {
      continue;
    }
    child->checked = child->id == check;
  }
  return TRUE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  if (!IsLiveWindow(window)) return FALSE;
  BOOL wasDisabled = (window->style & kStyleDisabled) != 0 ? TRUE : FALSE;
  if (enable != FALSE) {
    window->style &= ~kStyleDisabled;
  } else {
    window->style |= kStyleDisabled;
  }
  return wasDisabled;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) { return FindControl(dialog, id); }

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = FindControl(dialog, id);
  if (control == nullptr) return FALSE;
  control->text = text != nullptr ? text : "";
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) {
  // Only whole windows are repainted here, so the rectangle and the erase flag change nothing
  // about what is painted next.
  if (!IsLiveWindow(window)) return FALSE;
  window->paintPending = true;
  return TRUE;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  if (!IsLiveWindow(window) || index != GWLP_USERDATA) return 0;
  LONG_PTR previous = window->userData;
  window->userData = value;
  return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  if (!IsLiveWindow(window) || index != GWLP_USERDATA) return 0;
  return window->userData;
}

}  // extern "C"

// The host's windows: a material editor window, the dialog pages it holds and their controls.
// A window handle (HWND) points at one of these; handles stay valid until the window is
// destroyed, and every window function checks that a handle names a live window first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/ui/window_lookup.h"

namespace minihost::ui {

// State that a custom control keeps in its window (a spinner's value and limits). The window
// layer only owns it; the control that made it knows its type.
class ControlState {
 public:
  virtual ~ControlState() = default;
};

}  // namespace minihost::ui

struct HostWindow {
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HostWindow* parent = nullptr;
  std::vector<std::unique_ptr<HostWindow>> children;  // in creation (template) order
  int id = -1;
  std::string windowClass;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  // A page's dialog procedure; null for controls and the editor window.
  DLGPROC procedure = nullptr;
  LONG_PTR userData = 0;
  bool checked = false;
  // Set by InvalidateRect, cleared when the page is painted.
  bool paintPending = false;
  // A rolled-up page: its controls are out of the user's reach and it is not painted.
  bool collapsed = false;
  // A custom control's own state, made by the control when it is first used.
  std::unique_ptr<minihost::ui::ControlState> controlState;
  // A "CustEdit" window bound to a spinner: the spinner's window.
  HostWindow* boundSpinner = nullptr;
};

namespace minihost::ui {

// True when window names a window that exists now.
bool IsLiveWindow(HWND window);

// A top-level window (the material editor's). Destroy it with DestroyHostWindow.
HWND CreateTopLevelWindow(const std::string& title);

// A dialog page made from templ as a child of parent: one child window per control, in
// template order. The page gets procedure but no message yet; SendPageMessage sends them.
HWND CreatePageWindow(HWND parent, const DialogTemplate& templ, DLGPROC procedure);

// Destroys window with its children; its handle and theirs become invalid.
void DestroyHostWindow(HWND window);

// Calls the dialog procedure of page with the message; FALSE for a window without one or a
// handle that names no window.
INT_PTR SendPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

bool IsButtonKind(HWND window, uint32_t kind);
bool IsRadioButton(HWND window);

// The page a control sits on (its parent), or the window itself when it has a procedure.
HWND OwningPage(HWND window);

// Builds a WM_COMMAND wParam.
inline WPARAM CommandParam(int id, WORD code) {
  return static_cast<WPARAM>((static_cast<uint32_t>(code) << 16) |
                             (static_cast<uint32_t>(id) & 0xFFFF));
}

}  // namespace minihost::ui

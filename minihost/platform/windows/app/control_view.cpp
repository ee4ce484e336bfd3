// The control listing's view of the real windows on Windows.
#include "minihost/app/edit/control_view.h"

#include <windows.h>

#include "minihost/platform/windows/spinner_window.h"

namespace minihost::app {

std::vector<ControlView> PageControls(HWND page) {
  std::vector<ControlView> controls;
  for (HWND control = GetWindow(page, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    ControlView view;
    view.window = control;
    view.id = static_cast<short>(GetDlgCtrlID(control));
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    view.kind = ControlKindOf(control, static_cast<uint32_t>(style));
    view.visible = (style & WS_VISIBLE) != 0;
    view.enabled = (style & WS_DISABLED) == 0;
    if (view.kind == ControlKind::kSpinner) view.spinnerText = windows::SpinnerText(control);
    controls.push_back(std::move(view));
  }
  return controls;
}

}  // namespace minihost::app

// The control listing's view of the real windows on Windows.
#include "minihost/app/control_view.h"

#include <windows.h>

#include "minihost/platform/windows/spinner_window.h"
#include "minihost/ui/user_actions.h"
#include "minihost/ui/window_lookup.h"
#include "minihost/ui/window_styles.h"

namespace minihost::app {
namespace {

ControlKind KindOf(HWND control) {
  if (ui::IsWindowClass(control, ui::kButtonClass)) {
    const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return ControlKind::kRadio;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
        type == BS_AUTO3STATE) {
      return ControlKind::kCheckBox;
    }
    return ControlKind::kButton;
  }
  if (ui::IsWindowClass(control, ui::kSpinnerClass)) return ControlKind::kSpinner;
  if (ui::IsWindowClass(control, ui::kCustEditClass) ||
      ui::IsWindowClass(control, ui::kEditClass)) {
    return ControlKind::kEdit;
  }
  return ControlKind::kOther;
}

}  // namespace

std::vector<ControlView> PageControls(HWND page) {
  std::vector<ControlView> controls;
  for (HWND control = GetWindow(page, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    ControlView view;
    view.window = control;
    view.id = static_cast<short>(GetDlgCtrlID(control));
    view.kind = KindOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    view.visible = (style & WS_VISIBLE) != 0;
    view.enabled = (style & WS_DISABLED) == 0;
    if (view.kind == ControlKind::kSpinner) view.spinnerText = windows::SpinnerText(control);
    controls.push_back(std::move(view));
  }
  return controls;
}

}  // namespace minihost::app

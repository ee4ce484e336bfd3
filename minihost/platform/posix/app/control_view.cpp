// The control listing's view of the host's own windows (the Win32 stand-in).
#include "minihost/app/control_view.h"

#include "minihost/platform/posix/spinner_control.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/user_actions.h"
#include "minihost/ui/window_styles.h"

namespace minihost::app {
namespace {

ControlKind KindOf(HWND control) {
  if (ui::IsRadioButton(control)) return ControlKind::kRadio;
  for (uint32_t kind : {ui::kButtonCheckBox, ui::kButtonAutoCheckBox, ui::kButton3State,
                        ui::kButtonAuto3State}) {
    if (ui::IsButtonKind(control, kind)) return ControlKind::kCheckBox;
  }
  if (ui::IsWindowClass(control, ui::kButtonClass)) return ControlKind::kButton;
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
  for (const auto& child : page->children) {
    HWND control = child.get();
    ControlView view;
    view.window = control;
    view.id = control->id;
    view.kind = KindOf(control);
    view.visible = (control->style & ui::kStyleVisible) != 0;
    view.enabled = (control->style & ui::kStyleDisabled) == 0;
    if (ui::SpinnerState* spinner = ui::SpinnerOf(control)) view.spinnerText = spinner->Text();
    controls.push_back(std::move(view));
  }
  return controls;
}

}  // namespace minihost::app

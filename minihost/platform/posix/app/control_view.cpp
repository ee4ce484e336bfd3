// The control listing's view of the host's own windows (the Win32 stand-in).
#include "minihost/app/edit/control_view.h"

#include "minihost/platform/posix/spinner_control.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/window_styles.h"

namespace minihost::app {

// Takes a snapshot of the page's direct children, in their stored order; page is dereferenced
// unchecked, so it must not be null.
std::vector<ControlView> PageControls(HWND page) {
  std::vector<ControlView> controls;
  for (const auto& child : page->children) {
    // Borrowed from the page's child list: the view's handle does not keep the window alive.
    HWND control = child.get();
    ControlView view;
    view.window = control;
    view.id = control->id;
    view.kind = ControlKindOf(control, control->style);
    view.visible = (control->style & ui::kStyleVisible) != 0;
    view.enabled = (control->style & ui::kStyleDisabled) == 0;
    // Spinner state is null for other controls, whose spinnerText keeps its default.
    if (ui::SpinnerState* spinner = ui::SpinnerOf(control)) view.spinnerText = spinner->Text();
    controls.push_back(std::move(view));
  }
  return controls;
}

}  // namespace minihost::app

// The listing's kinds of control, told apart the same way over either platform's windows.
#include "minihost/app/edit/control_view.h"

#include "minihost/ui/window_lookup.h"
#include "minihost/ui/window_styles.h"

namespace minihost::app {

ControlKind ControlKindOf(HWND control, uint32_t style) {
  if (ui::IsWindowClass(control, ui::kButtonClass)) {
    // The masked bits hold one number, not separate flags, so they are compared whole. Manual and
    // automatic variants share a kind, since a listing shows them alike.
    switch (style & ui::kButtonKindMask) {
      case ui::kButtonRadio:
      case ui::kButtonAutoRadio:
        return ControlKind::kRadio;
      case ui::kButtonCheckBox:
      case ui::kButtonAutoCheckBox:
      case ui::kButton3State:
      case ui::kButtonAuto3State:
        return ControlKind::kCheckBox;
      // Push buttons land here, and so does every other button style not named above, such as a
      // group box.
      default:
        return ControlKind::kButton;
    }
  }
  if (ui::IsWindowClass(control, ui::kSpinnerClass)) return ControlKind::kSpinner;
  if (ui::IsWindowClass(control, ui::kCustEditClass) ||
      ui::IsWindowClass(control, ui::kEditClass)) {
    return ControlKind::kEdit;
  }
  return ControlKind::kOther;
}

}  // namespace minihost::app

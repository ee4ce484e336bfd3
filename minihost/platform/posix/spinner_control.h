// The host's spinner: a value with limits and a step, shown in the custom edit it is bound to.
// The state lives in the "SpinnerControl" window; the ISpinnerControl a page gets from
// SetupIntSpinner or SetupFloatSpinner is a handle to it, released with ReleaseISpinner.
#pragma once

#include "host/custcont.h"
#include "host/win32.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/spinner_value.h"

namespace minihost::ui {

// A spinner window's state: its value, and the custom edit that shows it.
class SpinnerState final : public ControlState, public SpinnerValue {
 public:
  // Sets the value as SpinnerValue::Take does and shows it in the bound edit.
  void SetValue(double value);

  HostWindow* edit = nullptr;  // the bound custom edit, or null
  bool pressed = false;        // between a press and its release
};

// The spinner state of a "SpinnerControl" window (made on first use), or null for any other
// window.
SpinnerState* SpinnerOf(HWND window);

// Shows the spinner's value in its bound edit.
void ShowSpinnerValue(HWND spinner);

// Sends message from control to its page: the control's id in the low word of wParam, high in
// the high word, the control's handle as lParam.
INT_PTR NotifyPage(HWND control, UINT message, WORD high = 0);

}  // namespace minihost::ui

// The host's spinner: a value with limits and a step, shown in the custom edit it is bound to.
// The state lives in the "SpinnerControl" window; the ISpinnerControl a page gets from
// SetupIntSpinner or SetupFloatSpinner is a handle to it, released with ReleaseISpinner.
#pragma once

#include <optional>
#include <string>

#include "host/custcont.h"
#include "host/win32.h"
#include "minihost/win32/host_window.h"

namespace minihost::ui {

class SpinnerState final : public ControlState {
 public:
  void Configure(bool integer, double minimum, double maximum, double step);
  // Sets the value clamped to the limits (rounded for an integer spinner) and shows it in the
  // bound edit. A value that is not a number leaves the spinner as it was.
  void SetValue(double value);
  double Value() const { return value; }
  double Clamp(double v) const;
  bool IsInteger() const { return integer; }
  double Step() const { return step; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  int IntValue() const;
  // The value as the edit shows it.
  std::string Text() const;
  // Parses what the user typed: a finite number, surrounding blanks allowed.
  static std::optional<double> Parse(const std::string& text);

  HostWindow* edit = nullptr;  // the bound custom edit, or null
  bool pressed = false;        // between a press and its release

 private:
  bool integer = true;
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 1.0;
  double value = 0.0;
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

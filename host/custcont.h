// The host's custom controls: spinners bound to custom edits.
#pragma once

#include "export.h"
#include "win32.h"

// Messages a spinner and a custom edit send to their page; the low word of wParam holds the
// sending control's id.
constexpr UINT kSpinnerChange = 1624;      // each value step; a drag sends one per step
constexpr UINT kSpinnerButtonDown = 1625;  // the user pressed the spinner
constexpr UINT kSpinnerButtonUp = 1626;    // released: high word of wParam non-zero when accepted
constexpr UINT kCustEditEnter = 1709;      // Enter pressed in a custom edit

// Window classes of the controls in dialog templates.
#define SPINNER_WINDOW_CLASS "SpinnerControl"
#define CUSTEDIT_WINDOW_CLASS "CustEdit"

class HOST_API ISpinnerControl {
 public:
  virtual ~ISpinnerControl();
  virtual float FloatValue() = 0;
  virtual int IntegerValue() = 0;
  // Sets the value, clamped to the limits; notify sends kSpinnerChange.
  virtual void SetValue(int value, int notify) = 0;
  virtual void SetValue(float value, int notify) = 0;
};

// Registers the control window classes for module's dialogs.
HOST_API void InitCustomControls(HINSTANCE module);

// Binds the spinner control spinId of page to the custom edit editId and sets its limits and
// value. The caller releases the answer with ReleaseISpinner.
HOST_API ISpinnerControl* SetupIntSpinner(HWND page, int spinId, int editId, int minimum,
                                          int maximum, int value);
HOST_API ISpinnerControl* SetupFloatSpinner(HWND page, int spinId, int editId, float minimum,
                                            float maximum, float value, float step);
HOST_API void ReleaseISpinner(ISpinnerControl* spinner);

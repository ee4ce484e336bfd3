// The spinners a page sets up with SetupIntSpinner and SetupFloatSpinner, the same on every
// platform: the ISpinnerControl a page gets is a handle that reaches the value through the
// spinner's window each time, so a spinner whose page is gone answers 0 and ignores changes.
// Each platform's spinner window provides the three functions below.
#pragma once

#include "host/win32.h"
#include "minihost/ui/spinner_value.h"

namespace minihost::ui {

// The value of a live spinner window; null for any other window.
SpinnerValue* SpinnerWindowValue(HWND window);

// Sets a live spinner's value as SpinnerValue::Take does, shows it in its bound edit and, with
// notify, sends its page the change message; does nothing for any other window.
void SetSpinnerWindowValue(HWND spinner, double value, bool notify);

// Binds the spinner spinId of page to the custom edit editId (a window of another class binds
// no edit), undoing what either was bound to before, and answers the spinner; null, with
// nothing bound, when spinId names no spinner of page.
HWND BindSpinnerToEdit(HWND page, int spinId, int editId);

}  // namespace minihost::ui

// What a user does with the controls of a page, for tests and the edit command: each action
// changes the control as the real control would and sends the page the messages that the
// control sends. An action on a disabled or hidden control (or one on a disabled, hidden or
// rolled-up page) is ignored and answers false.
#pragma once

#include <string>

#include "host/win32.h"

namespace minihost::ui {

// Clicks a button: an automatic radio button checks itself and unchecks the other radio
// buttons of its group (a group runs from a control that starts one to the next), an
// automatic check box toggles; then the page gets WM_COMMAND with the id and BN_CLICKED.
// Answers false for a control that is not a button or a group box.
bool ClickControl(HWND control);
bool ClickControl(HWND page, int id);

// Types text into a custom edit and presses Enter. Bound to a spinner, a number sets the
// spinner (clamped to its limits) and the page gets the spinner's change message, then the
// edit's Enter message; text that is not a number restores the spinner's value in the edit,
// sends nothing and answers false. An edit without a spinner sends the Enter message only.
bool EnterText(HWND edit, const std::string& text);

// A spinner drag: press (button-down message), drag (one change message per step that moves
// the value, clamped to the limits) and release (button-up message, accepted or cancelled).
// Drags and releases need a press first.
bool PressSpinner(HWND spinner);
// One drag step of steps times the spinner's step.
bool DragSpinnerBy(HWND spinner, int steps);
// Drags in whole steps towards value; the last step carries value itself, clamped.
bool DragSpinnerTo(HWND spinner, double value);
bool ReleaseSpinner(HWND spinner, bool accept);

// Sends WM_PAINT to page when it was marked for painting and is not rolled up, and clears the
// mark first (what the page marks while it paints is painted next time). Answers whether it
// painted.
bool PaintIfPending(HWND page);

// What a control shows.
std::string ControlText(HWND control);
bool IsControlChecked(HWND control);
// Enabled and visible, on a page that is enabled too.
bool IsControlEnabled(HWND control);

}  // namespace minihost::ui

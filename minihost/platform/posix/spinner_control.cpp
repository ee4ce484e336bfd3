/*
 * Keeps a spinner's state inside its window and links it both ways with a custom edit. SpinnerOf
 * is the way to that state, and its null for other windows ends the calls built on it early. A new
 * value passes through Take, then into the edit's text, and last, if asked, to the page as a
 * message.
 */
#include "minihost/platform/posix/spinner_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/spinner_handle.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {

HWND BindSpinnerToEdit(HWND page, int spinId, int editId) {
  HWND spinner = FindControl(page, spinId);
  SpinnerState* state = SpinnerOf(spinner);
  if (state == nullptr) return nullptr;
  // Unlinked before the lookup, so an unsuitable editId leaves the spinner unbound.
  if (state->edit != nullptr) state->edit->boundSpinner = nullptr;
  state->edit = nullptr;
  HWND edit = FindControl(page, editId);
  if (edit != nullptr && IsWindowClass(edit, kCustEditClass)) {
    // An edit has one spinner: the earlier one lets go, or both would write its text.
    if (SpinnerState* previous = SpinnerOf(edit->boundSpinner)) previous->edit = nullptr;
    edit->boundSpinner = spinner;
    state->edit = edit;
  }
  return spinner;
}

SpinnerValue* SpinnerWindowValue(HWND window) { return SpinnerOf(window); }

void SetSpinnerWindowValue(HWND spinner, double value, bool notify) {
  SpinnerState* state = SpinnerOf(spinner);
  if (state == nullptr) return;
  state->SetValue(value);
  // Sent even when Take returned false.
  if (notify) NotifyPage(spinner, kSpinnerChange);
}

void SpinnerState::SetValue(double v) {
  if (Take(v) && edit != nullptr) edit->text = Text();
}

SpinnerState* SpinnerOf(HWND window) {
  if (!IsLiveWindow(window) || !IsWindowClass(window, kSpinnerClass)) return nullptr;
  if (window->controlState == nullptr) window->controlState = std::make_unique<SpinnerState>();
  // The cast holds only while a spinner window's controlState is a SpinnerState.
  return static_cast<SpinnerState*>(window->controlState.get());
}

void ShowSpinnerValue(HWND spinner) {
  SpinnerState* state = SpinnerOf(spinner);
  if (state != nullptr && state->edit != nullptr) state->edit->text = state->Text();
}

INT_PTR NotifyPage(HWND control, UINT message, WORD high) {
  if (!IsLiveWindow(control)) return FALSE;
  return SendPageMessage(OwningPage(control), message, CommandParam(control->id, high),
                         reinterpret_cast<LPARAM>(control));
}

}  // namespace minihost::ui

// What a user does with the controls of a page, on Windows: each action goes to the real
// control as the messages the user's input would give it (BM_CLICK for a button, the typed text
// and Enter for a custom edit, button press and release for a spinner), and the control sends
// its page what it sends. A drag moves the spinner in whole steps towards the value and lands on
// the value itself, as on Linux. Actions on disabled or hidden controls (a rolled-up page is
// hidden) are ignored and answer false.
#include "minihost/ui/user_actions.h"

#include <windows.h>

#include <cmath>
#include <string>

#include "minihost/platform/windows/spinner_window.h"
#include "minihost/ui/window_lookup.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {
namespace {

// A drag reaches its value in at most this many change messages, as a quick mouse move would.
constexpr int kMaxDragSteps = 16;

// The point a press and release use: the spinner's centre.
LPARAM Centre(HWND control) {
  RECT rect;
  GetClientRect(control, &rect);
  return MAKELPARAM((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
}

bool IsGroupBox(HWND control) {
  return (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void DragStep(HWND spinner, double value) {
  SendMessageA(spinner, windows::kSpinnerDragStep, 0, reinterpret_cast<LPARAM>(&value));
}

}  // namespace

bool IsControlEnabled(HWND control) {
  return control != nullptr && IsWindow(control) && IsWindowEnabled(control) &&
         IsWindowVisible(control) && IsWindowEnabled(GetParent(control));
}

bool ClickControl(HWND control) {
  if (!IsControlEnabled(control) || !IsWindowClass(control, kButtonClass) || IsGroupBox(control)) {
    return false;
  }
  SendMessageA(control, BM_CLICK, 0, 0);
  return true;
}

bool ClickControl(HWND page, int id) { return ClickControl(FindControl(page, id)); }

bool EnterText(HWND edit, const std::string& text) {
  if (!IsControlEnabled(edit) || !IsWindowClass(edit, kCustEditClass)) return false;
  const bool number = windows::ParseSpinnerText(text).has_value();
  const bool bound = windows::BoundSpinner(edit) != nullptr;
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, WM_CHAR, VK_RETURN, 0);
  return number || !bound;
}

bool PressSpinner(HWND spinner) {
  if (!IsControlEnabled(spinner) || !windows::ReadSpinner(spinner)) return false;
  SendMessageA(spinner, WM_LBUTTONDOWN, MK_LBUTTON, Centre(spinner));
  return true;
}

bool DragSpinnerBy(HWND spinner, int steps) {
  std::optional<windows::SpinnerReading> state = windows::ReadSpinner(spinner);
  if (!IsControlEnabled(spinner) || !state || !state->dragging) return false;
  DragStep(spinner, state->value + static_cast<double>(steps) * state->step);
  return true;
}

bool DragSpinnerTo(HWND spinner, double value) {
  std::optional<windows::SpinnerReading> state = windows::ReadSpinner(spinner);
  if (!IsControlEnabled(spinner) || !state || !state->dragging || std::isnan(value)) return false;
  const double start = state->value;
  double target = std::fmin(std::fmax(value, state->minimum), state->maximum);
  if (state->integer) target = std::round(target);
  const double wholeSteps = std::floor(std::fabs(target - start) / state->step);
  const int count = static_cast<int>(std::fmin(wholeSteps, kMaxDragSteps - 1));
  const double direction = target < start ? -1.0 : 1.0;
  for (int i = 1; i <= count && IsWindow(spinner); ++i) {
    const double stepsSoFar = std::floor(wholeSteps * i / (count + 1));
    DragStep(spinner, start + direction * stepsSoFar * state->step);
  }
  if (IsWindow(spinner)) DragStep(spinner, target);
  return true;
}

bool ReleaseSpinner(HWND spinner, bool accept) {
  std::optional<windows::SpinnerReading> state = windows::ReadSpinner(spinner);
  if (!IsControlEnabled(spinner) || !state || !state->dragging) return false;
  // A right click during a drag cancels it, as in the host's spinners.
  SendMessageA(spinner, accept ? WM_LBUTTONUP : WM_RBUTTONDOWN, 0, Centre(spinner));
  return true;
}

bool PaintIfPending(HWND page) {
  if (page == nullptr || !IsWindow(page) || !IsWindowVisible(page)) return false;
  if (!GetUpdateRect(page, nullptr, FALSE)) return false;
  UpdateWindow(page);
  return true;
}

std::string ControlText(HWND control) {
  if (control == nullptr || !IsWindow(control)) return "";
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
  return text;
}

bool IsControlChecked(HWND control) {
  return control != nullptr && IsWindow(control) &&
         SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace minihost::ui

#include "minihost/ui/user_actions.h"

#include <cmath>
#include <cstddef>

#include "host/custcont.h"
#include "minihost/platform/posix/spinner_control.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {
namespace {

// A drag reaches its value in at most this many change messages, as a quick mouse move would.
constexpr int kMaxDragSteps = 16;

bool IsGroupStart(const HostWindow& window) { return (window.style & kStyleGroup) != 0; }

void CheckInGroup(HWND radio) {
  auto& siblings = radio->parent->children;
  std::size_t index = 0;
  while (siblings[index].get() != radio) ++index;
  std::size_t first = index;
  while (first > 0 && !IsGroupStart(*siblings[first])) --first;
  std::size_t end = index + 1;
  while (end < siblings.size() && !IsGroupStart(*siblings[end])) ++end;
  for (std::size_t i = first; i < end; ++i) {
    if (IsRadioButton(siblings[i].get())) siblings[i]->checked = i == index;
  }
}

// A spinner the user can act on, or null.
SpinnerState* ActiveSpinner(HWND spinner) {
  return IsControlEnabled(spinner) ? SpinnerOf(spinner) : nullptr;
}

// Moves the spinner to value and tells the page, when the value changes.
void StepTo(HWND spinner, SpinnerState& state, double value) {
  double before = state.Value();
  state.SetValue(value);
  if (state.Value() != before) NotifyPage(spinner, kSpinnerChange);
}

}  // namespace

bool ClickControl(HWND control) {
  if (!IsControlEnabled(control) || !IsWindowClass(control, kButtonClass) ||
      IsButtonKind(control, kButtonGroupBox)) {
    return false;
  }
  if (IsButtonKind(control, kButtonAutoRadio)) {
    CheckInGroup(control);
  } else if (IsButtonKind(control, kButtonAutoCheckBox)) {
    control->checked = !control->checked;
  }
  SendPageMessage(control->parent, WM_COMMAND, CommandParam(control->id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(control));
  return true;
}

bool ClickControl(HWND page, int id) { return ClickControl(FindControl(page, id)); }

bool EnterText(HWND edit, const std::string& text) {
  if (!IsControlEnabled(edit) || !IsWindowClass(edit, kCustEditClass)) return false;
  edit->text = text;
  HWND spinner = edit->boundSpinner;
  if (SpinnerState* state = SpinnerOf(spinner)) {
    auto value = SpinnerState::Parse(text);
    if (!value) {
      ShowSpinnerValue(spinner);
      return false;
    }
    state->SetValue(*value);
    NotifyPage(spinner, kSpinnerChange);
    if (!IsLiveWindow(edit)) return true;  // the page went away while it handled the change
  }
  NotifyPage(edit, kCustEditEnter);
  return true;
}

bool PressSpinner(HWND spinner) {
  SpinnerState* state = ActiveSpinner(spinner);
  if (state == nullptr) return false;
  state->pressed = true;
  NotifyPage(spinner, kSpinnerButtonDown);
  return true;
}

bool DragSpinnerBy(HWND spinner, int steps) {
  SpinnerState* state = ActiveSpinner(spinner);
  if (state == nullptr || !state->pressed) return false;
  StepTo(spinner, *state, state->Value() + static_cast<double>(steps) * state->Step());
  return true;
}

bool DragSpinnerTo(HWND spinner, double value) {
  SpinnerState* state = ActiveSpinner(spinner);
  if (state == nullptr || !state->pressed || std::isnan(value)) return false;
  double start = state->Value();
  double target = state->Clamp(value);
  double wholeSteps = std::floor(std::fabs(target - start) / state->Step());
  int count = static_cast<int>(std::fmin(wholeSteps, kMaxDragSteps - 1));
  double direction = target < start ? -1.0 : 1.0;
  for (int i = 1; i <= count && IsLiveWindow(spinner); ++i) {
    double stepsSoFar = std::floor(wholeSteps * i / (count + 1));
    StepTo(spinner, *state, start + direction * stepsSoFar * state->Step());
  }
  if (IsLiveWindow(spinner)) StepTo(spinner, *state, target);
  return true;
}

bool ReleaseSpinner(HWND spinner, bool accept) {
  SpinnerState* state = ActiveSpinner(spinner);
  if (state == nullptr || !state->pressed) return false;
  state->pressed = false;
  NotifyPage(spinner, kSpinnerButtonUp, accept ? 1 : 0);
  return true;
}

bool PaintIfPending(HWND page) {
  if (!IsLiveWindow(page) || !page->paintPending || page->collapsed) return false;
  page->paintPending = false;
  SendPageMessage(page, WM_PAINT, 0, 0);
  return true;
}

std::string ControlText(HWND control) { return IsLiveWindow(control) ? control->text : ""; }

bool IsControlChecked(HWND control) { return IsLiveWindow(control) && control->checked; }

bool IsControlEnabled(HWND control) {
  for (HWND w = control; w != nullptr; w = w->parent) {
    if (!IsLiveWindow(w)) return false;
    if (w->parent == nullptr) break;  // the top-level window's own style is not a control's
    if (w->collapsed) return false;
    if ((w->style & kStyleDisabled) != 0 || (w->style & kStyleVisible) == 0) return false;
  }
  return control != nullptr;
}

}  // namespace minihost::ui

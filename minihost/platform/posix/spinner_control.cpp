#include "minihost/platform/posix/spinner_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {
namespace {

// The handle a page holds; it reaches the state through the window, so a spinner whose page is
// gone answers 0 and ignores changes.
class SpinnerHandle final : public ISpinnerControl {
 public:
  explicit SpinnerHandle(HWND spinnerWindow) : window(spinnerWindow) {}

  float FloatValue() override {
    SpinnerState* state = SpinnerOf(window);
    return state != nullptr ? static_cast<float>(state->Value()) : 0.0f;
  }
  int IntegerValue() override {
    SpinnerState* state = SpinnerOf(window);
    return state != nullptr ? state->IntValue() : 0;
  }
  void SetValue(int v, int notify) override { Set(static_cast<double>(v), notify); }
  void SetValue(float v, int notify) override { Set(static_cast<double>(v), notify); }

 private:
  void Set(double v, int notify) {
    SpinnerState* state = SpinnerOf(window);
    if (state == nullptr) return;
    state->SetValue(v);
    if (notify != 0) NotifyPage(window, kSpinnerChange);
  }

  HWND window;
};

ISpinnerControl* Setup(HWND page, int spinId, int editId, bool integer, double minimum,
                       double maximum, double step, double value) {
  HWND spinner = FindControl(page, spinId);
  SpinnerState* state = SpinnerOf(spinner);
  if (state == nullptr) return nullptr;
  if (state->edit != nullptr) state->edit->boundSpinner = nullptr;
  state->edit = nullptr;
  HWND edit = FindControl(page, editId);
  if (edit != nullptr && IsWindowClass(edit, kCustEditClass)) {
    if (SpinnerState* previous = SpinnerOf(edit->boundSpinner)) previous->edit = nullptr;
    edit->boundSpinner = spinner;
    state->edit = edit;
  }
  state->Configure(integer, minimum, maximum, step);
  state->SetValue(value);
  return new SpinnerHandle(spinner);
}

}  // namespace

void SpinnerState::SetValue(double v) {
  if (Take(v) && edit != nullptr) edit->text = Text();
}

SpinnerState* SpinnerOf(HWND window) {
  if (!IsLiveWindow(window) || !IsWindowClass(window, kSpinnerClass)) return nullptr;
  if (window->controlState == nullptr) window->controlState = std::make_unique<SpinnerState>();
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

using minihost::ui::Setup;

ISpinnerControl::~ISpinnerControl() = default;

ISpinnerControl* SetupIntSpinner(HWND page, int spinId, int editId, int minimum, int maximum,
                                 int value) {
  return Setup(page, spinId, editId, true, minimum, maximum, 1.0, value);
}

ISpinnerControl* SetupFloatSpinner(HWND page, int spinId, int editId, float minimum, float maximum,
                                   float value, float step) {
  return Setup(page, spinId, editId, false, minimum, maximum, step, value);
}

void ReleaseISpinner(ISpinnerControl* spinner) { delete spinner; }

/*
 * Sets up a page's spinner by binding its window to an edit and configuring the value that window
 * holds, then hands out a small heap object that keeps just the window handle and looks the value
 * up on each call.
 */
#include "minihost/ui/spinner_handle.h"

#include "host/custcont.h"

namespace minihost::ui {
namespace {

class SpinnerHandle final : public ISpinnerControl {
 public:
  explicit SpinnerHandle(HWND spinnerWindow) : window(spinnerWindow) {}

  float FloatValue() override {
    SpinnerValue* value = SpinnerWindowValue(window);
    return value != nullptr ? static_cast<float>(value->Value()) : 0.0f;
  }
  int IntegerValue() override {
    SpinnerValue* value = SpinnerWindowValue(window);
    return value != nullptr ? value->IntValue() : 0;
  }
  void SetValue(int v, int notify) override {
    SetSpinnerWindowValue(window, static_cast<double>(v), notify != 0);
  }
  void SetValue(float v, int notify) override {
    SetSpinnerWindowValue(window, static_cast<double>(v), notify != 0);
  }

 private:
  HWND window;
};

ISpinnerControl* Setup(HWND page, int spinId, int editId, bool integer, double minimum,
                       double maximum, double step, double value) {
  HWND spinner = BindSpinnerToEdit(page, spinId, editId);
  SpinnerValue* state = SpinnerWindowValue(spinner);
  if (state == nullptr) return nullptr;
  // The limits go in before the value, because the value is clamped to them as it is set: with
  // limits 0 to 10, a start value of 50 becomes 10. Passing false keeps setup from sending the
  // page a change message.
  state->Configure(integer, minimum, maximum, step);
  SetSpinnerWindowValue(spinner, value, false);
  return new SpinnerHandle(spinner);
}

}  // namespace
}  // namespace minihost::ui

ISpinnerControl::~ISpinnerControl() = default;

ISpinnerControl* SetupIntSpinner(HWND page, int spinId, int editId, int minimum, int maximum,
                                 int value) {
  return minihost::ui::Setup(page, spinId, editId, true, minimum, maximum, 1.0, value);
}

ISpinnerControl* SetupFloatSpinner(HWND page, int spinId, int editId, float minimum, float maximum,
                                   float value, float step) {
  return minihost::ui::Setup(page, spinId, editId, false, minimum, maximum, step, value);
}

// Frees the handle alone; the spinner window keeps its value. Null is allowed, since delete
// ignores it.
void ReleaseISpinner(ISpinnerControl* spinner) { delete spinner; }

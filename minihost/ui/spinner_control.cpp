/*
 * Keeps a spinner's number within its limits, mirrors it as text in a bound edit and reports
 * changes to the page. Setup finds both windows by id, links them in both directions and
 * configures the SpinnerState stored in the spinner window. The handle it returns holds just the
 * HWND and looks the state up again on each call. A change made through the handle goes to
 * SpinnerState::SetValue, which clamps, rounds and rewrites the edit; telling the page is a
 * separate step taken afterwards.
 */
#include "minihost/ui/spinner_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "minihost/win32/host_window.h"
#include "minihost/win32/window_styles.h"

namespace minihost::ui {
namespace {

// Decimals a float spinner shows: enough for steps down to a thousandth.
constexpr int kFloatDecimals = 3;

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
    // Sent even when clamping left the value as it was, and after the update, so a handler that
    // reads the spinner sees the new value.
    if (notify != 0) NotifyPage(window, kSpinnerChange);
  }

  HWND window;
};

ISpinnerControl* Setup(HWND page, int spinId, int editId, bool integer, double minimum,
                       double maximum, double step, double value) {
  HWND spinner = FindControl(page, spinId);
  SpinnerState* state = SpinnerOf(spinner);
  if (state == nullptr) return nullptr;
  // Setup may run again for the same spinner: the old edit lets go first, or it would keep
  // pointing at a spinner that no longer writes to it.
  if (state->edit != nullptr) state->edit->boundSpinner = nullptr;
  state->edit = nullptr;
  HWND edit = FindControl(page, editId);
  if (edit != nullptr && IsWindowClass(edit, kCustEditClass)) {
    // An edit serves one spinner at a time. Without this the former spinner would go on writing
    // its text here.
    if (SpinnerState* previous = SpinnerOf(edit->boundSpinner)) previous->edit = nullptr;
    edit->boundSpinner = spinner;
    state->edit = edit;
  }
  // The limits come before the value, because SetValue clamps against them.
  state->Configure(integer, minimum, maximum, step);
  state->SetValue(value);
  return new SpinnerHandle(spinner);
}

}  // namespace

void SpinnerState::Configure(bool isInteger, double lowest, double highest, double stepSize) {
  integer = isInteger;
  // Limits that are not finite become 0, and a maximum below the minimum is raised to it: 5 and 2
  // give the range 5 to 5.
  minimum = std::isfinite(lowest) ? lowest : 0.0;
  maximum = std::isfinite(highest) ? highest : 0.0;
  if (maximum < minimum) maximum = minimum;
  // The step must stay above zero, since DragSpinnerTo divides by it. An integer spinner needs
  // whole steps of at least 1: 0.3 becomes 1 and 2.5 becomes 3.
  step = std::isfinite(stepSize) && stepSize > 0.0 ? stepSize : 1.0;
  if (integer) step = std::max(1.0, std::round(step));
  value = Clamp(value);
}

double SpinnerState::Clamp(double v) const {
  // With limits 0 and 10, 12.7 gives 10, and an integer spinner turns 3.5 into 4. fmax drops a NaN
  // and would yield the minimum, which is why SetValue turns NaN away first.
  double clamped = std::fmin(std::fmax(v, minimum), maximum);
  return integer ? std::round(clamped) : clamped;
}

void SpinnerState::SetValue(double v) {
  if (std::isnan(v)) return;
  value = Clamp(v);
  if (edit != nullptr) edit->text = Text();
}

int SpinnerState::IntValue() const {
  // The limits of a float spinner may lie outside the int range.
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  // Pinned to the range before the cast, because converting a double that does not fit an int is
  // undefined: 3e9 gives 2147483647.
  return static_cast<int>(std::fmin(std::fmax(std::round(value), kLow), kHigh));
}

std::string SpinnerState::Text() const {
  char buffer[64];
  if (integer) {
    std::snprintf(buffer, sizeof buffer, "%d", IntValue());
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", kFloatDecimals, value);
  std::string text = buffer;
  // Trailing zeros go, but one decimal stays: "1.0", "0.25".
  while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

std::optional<double> SpinnerState::Parse(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // strtod leaves end at begin when it reads no number, so empty text fails here; "inf", "nan" and
  // an overflowing "1e999" fail the finite check.
  if (end == begin || !std::isfinite(v)) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  return v;
}

SpinnerState* SpinnerOf(HWND window) {
  if (!IsLiveWindow(window) || !IsWindowClass(window, kSpinnerClass)) return nullptr;
  // Starts with limits 0 to 0 until Configure runs. The cast below relies on windows of this class
  // holding no other kind of ControlState.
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
  // Setup takes the step before the value, the reverse of the order here; the compiler would
  // accept a swap.
  return Setup(page, spinId, editId, false, minimum, maximum, step, value);
}

void ReleaseISpinner(ISpinnerControl* spinner) { delete spinner; }

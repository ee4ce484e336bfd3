// The host's custom controls on Windows: "SpinnerControl" and "CustEdit" as real window
// classes, registered for every module's dialogs, whose spinners the pages' ISpinnerControl
// handles reach (ui/spinner_handle.h). A spinner's value lives in its window; dragging it up or
// down steps the value and sends the page the spinner messages, as the user's drag does.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "host/custcont.h"
#include "minihost/platform/windows/spinner_window.h"
#include "minihost/ui/custom_controls.h"
#include "minihost/ui/spinner_handle.h"
#include "minihost/ui/spinner_value.h"

namespace {

// Pixels of vertical drag per step.
constexpr int kPixelsPerStep = 1;
// The property of a custom edit that names the spinner bound to it.
constexpr char kBoundSpinnerProperty[] = "MinihostBoundSpinner";

// A spinner window's state: its value, the custom edit bound to it and a drag in progress.
struct SpinnerWindowState : minihost::ui::SpinnerValue {
  HWND edit = nullptr;  // the bound custom edit
  bool dragging = false;
  int dragStartY = 0;
  double dragStartValue = 0.0;
};

SpinnerWindowState* ValueOf(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, SPINNER_WINDOW_CLASS) != 0) return nullptr;
  return reinterpret_cast<SpinnerWindowState*>(GetWindowLongPtrA(window, 0));
}

void Show(const SpinnerWindowState& state) {
  if (state.edit != nullptr && IsWindow(state.edit)) {
    SetWindowTextA(state.edit, state.Text().c_str());
  }
}

void SetSpinnerValue(SpinnerWindowState* state, double v) {
  if (state->Take(v)) Show(*state);
}

void Notify(HWND control, UINT message, WORD high = 0) {
  const int id = GetDlgCtrlID(control);
  SendMessageA(GetParent(control), message, MAKEWPARAM(static_cast<WORD>(id), high),
               reinterpret_cast<LPARAM>(control));
}

void PaintSpinner(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT all;
  GetClientRect(window, &all);
  RECT up = all;
  up.bottom = (all.top + all.bottom) / 2;
  RECT down = all;
  down.top = up.bottom;
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
  EndPaint(window, &paint);
}

LRESULT CALLBACK SpinnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SpinnerWindowState* state = reinterpret_cast<SpinnerWindowState*>(GetWindowLongPtrA(window, 0));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new SpinnerWindowState()));
      break;
    case WM_NCDESTROY:
      if (state != nullptr && state->edit != nullptr && IsWindow(state->edit)) {
        RemovePropA(state->edit, kBoundSpinnerProperty);
      }
      delete state;
      SetWindowLongPtrA(window, 0, 0);
      break;
    case WM_PAINT:
      PaintSpinner(window);
      return 0;
    case WM_LBUTTONDOWN:
      if (state == nullptr) break;
      SetCapture(window);
      state->dragging = true;
      state->dragStartY = static_cast<short>(HIWORD(lParam));
      state->dragStartValue = state->Value();
      Notify(window, kSpinnerButtonDown);
      return 0;
    case WM_MOUSEMOVE:
      if (state == nullptr || !state->dragging) break;
      {
        const int moved = state->dragStartY - static_cast<short>(HIWORD(lParam));
        const double next = state->Clamp(state->dragStartValue +
                                         (moved / kPixelsPerStep) * state->Step());
        if (next != state->Value()) {
          SetSpinnerValue(state, next);
          Notify(window, kSpinnerChange);
        }
      }
      return 0;
    case minihost::windows::kSpinnerDragStep:
      if (state == nullptr || !state->dragging || lParam == 0) return 0;
      {
        const double next = state->Clamp(*reinterpret_cast<const double*>(lParam));
        if (next != state->Value()) {
          SetSpinnerValue(state, next);
          Notify(window, kSpinnerChange);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      if (state == nullptr || !state->dragging) break;
      // Released with the left button the drag is accepted; a right click cancels it.
      state->dragging = false;
      ReleaseCapture();
      Notify(window, kSpinnerButtonUp, message == WM_LBUTTONUP ? 1 : 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The system's edit procedure, which the custom edit extends.
WNDPROC systemEditProc = nullptr;

LRESULT CALLBACK CustEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) RemovePropA(window, kBoundSpinnerProperty);
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProcA(systemEditProc, window, message, wParam, lParam);
  if (message == WM_CHAR && wParam == VK_RETURN) {
    // Bound to a spinner, a number sets it (clamped) and the page hears of the change first;
    // anything else puts the spinner's value back in the edit and sends nothing.
    HWND spinner = static_cast<HWND>(GetPropA(window, kBoundSpinnerProperty));
    if (SpinnerWindowState* state = ValueOf(spinner)) {
      const int length = GetWindowTextLengthA(window);
      std::string text(static_cast<size_t>(length) + 1, '\0');
      text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
      const std::optional<double> value = minihost::windows::ParseSpinnerText(text);
      if (!value) {
        Show(*state);
        return 0;
      }
      SetSpinnerValue(state, *value);
      Notify(spinner, kSpinnerChange);
      if (!IsWindow(window)) return 0;  // the page went away while it handled the change
    }
    Notify(window, kCustEditEnter);
    return 0;
  }
  return CallWindowProcA(systemEditProc, window, message, wParam, lParam);
}

HINSTANCE HostInstance() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&SpinnerProc), &self);
  return self;
}

void RegisterControlClasses() {
  HINSTANCE host = HostInstance();
  WNDCLASSA spinner = {};
  spinner.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  spinner.lpfnWndProc = SpinnerProc;
  spinner.cbWndExtra = sizeof(LONG_PTR);
  spinner.hInstance = host;
  spinner.hCursor = LoadCursorA(nullptr, IDC_SIZENS);
  spinner.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  spinner.lpszClassName = SPINNER_WINDOW_CLASS;
  RegisterClassA(&spinner);

  WNDCLASSA edit = {};
  if (GetClassInfoA(nullptr, "EDIT", &edit)) {
    systemEditProc = edit.lpfnWndProc;
    edit.style |= CS_GLOBALCLASS;
    edit.lpfnWndProc = CustEditProc;
    edit.hInstance = host;
    edit.lpszClassName = CUSTEDIT_WINDOW_CLASS;
    RegisterClassA(&edit);
  }
}

// The classes are registered once, by the first module that initialises them.
std::once_flag& ClassesRegistered() {
  static std::once_flag registered;
  return registered;
}

bool IsCustEdit(HWND window) {
  if (window == nullptr) return false;
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpiA(name, CUSTEDIT_WINDOW_CLASS) == 0;
}

}  // namespace

namespace minihost::ui {

HWND BindSpinnerToEdit(HWND page, int spinId, int editId) {
  HWND spinner = GetDlgItem(page, spinId);
  SpinnerWindowState* state = ValueOf(spinner);
  if (state == nullptr) return nullptr;
  HWND edit = GetDlgItem(page, editId);
  if (state->edit != nullptr && IsWindow(state->edit)) {
    RemovePropA(state->edit, kBoundSpinnerProperty);
  }
  state->edit = IsCustEdit(edit) ? edit : nullptr;
  if (state->edit != nullptr) {
    HWND previousSpinner = static_cast<HWND>(GetPropA(edit, kBoundSpinnerProperty));
    if (SpinnerWindowState* previous = ValueOf(previousSpinner)) previous->edit = nullptr;
    SetPropA(edit, kBoundSpinnerProperty, spinner);
  }
  return spinner;
}

SpinnerValue* SpinnerWindowValue(HWND window) { return ValueOf(window); }

void SetSpinnerWindowValue(HWND spinner, double value, bool notify) {
  SpinnerWindowState* state = ValueOf(spinner);
  if (state == nullptr) return;
  SetSpinnerValue(state, value);
  if (notify) Notify(spinner, kSpinnerChange);
}

}  // namespace minihost::ui

namespace minihost::windows {

std::optional<SpinnerReading> ReadSpinner(HWND spinner) {
  const SpinnerWindowState* state = ValueOf(spinner);
  if (state == nullptr) return std::nullopt;
  return SpinnerReading{state->Value(), state->Minimum(),   state->Maximum(),
                        state->Step(),  state->IsInteger(), state->dragging};
}

std::string SpinnerText(HWND spinner) {
  const SpinnerWindowState* state = ValueOf(spinner);
  return state != nullptr ? state->Text() : std::string();
}

HWND BoundSpinner(HWND edit) {
  if (!IsCustEdit(edit)) return nullptr;
  HWND spinner = static_cast<HWND>(GetPropA(edit, kBoundSpinnerProperty));
  return ValueOf(spinner) != nullptr ? spinner : nullptr;
}

std::optional<double> ParseSpinnerText(const std::string& text) {
  return minihost::ui::SpinnerValue::Parse(text);
}

}  // namespace minihost::windows

void InitCustomControls(HINSTANCE module) {
  std::call_once(ClassesRegistered(), RegisterControlClasses);
  minihost::RecordCustomControlsInit(module);
}

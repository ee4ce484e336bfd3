// A page's controls as the control listing reads them, from the windows of the platform: the
// host's own windows (platform/posix/app/control_view.cpp) or the system's
// (platform/windows/app/control_view.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win32.h"

namespace minihost::app {

enum class ControlKind { kButton, kRadio, kCheckBox, kSpinner, kEdit, kOther };

struct ControlView {
  HWND window = nullptr;
  int id = -1;  // -1 for static texts and group boxes, which nothing addresses
  ControlKind kind = ControlKind::kOther;
  bool visible = true;
  bool enabled = true;
  std::string spinnerText;  // a spinner's value as its edit shows it
};

// The kind a control is listed as, from its window class and, for a button, the kind in the low
// bits of its style, which are the same numbers on every platform (app/control_kind.cpp).
ControlKind ControlKindOf(HWND control, uint32_t style);

// The controls of page, in creation order.
std::vector<ControlView> PageControls(HWND page);

}  // namespace minihost::app

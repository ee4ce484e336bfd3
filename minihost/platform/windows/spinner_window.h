// The host's "SpinnerControl" window on Windows, as the host's own user actions reach it: its
// value and limits, the edit bound to it, and the drag step message.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace minihost::windows {

struct SpinnerReading {
  double value = 0.0;
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 1.0;
  bool integer = true;
  bool dragging = false;  // between the button press and its release
};

// The spinner's state; nothing for a window that is not a live spinner.
std::optional<SpinnerReading> ReadSpinner(HWND spinner);

// Moves a spinner that is being dragged to the double that lParam points at, clamped, and sends
// the page the change message when the value changes: one step of a drag, as a mouse move over
// whole steps does, but able to land on a value between them.
constexpr UINT kSpinnerDragStep = WM_APP + 0x31;

// The spinner's value as its edit shows it; empty for a window that is not a spinner.
std::string SpinnerText(HWND spinner);

// The spinner a custom edit is bound to, or null.
HWND BoundSpinner(HWND edit);

// What the user typed as a number: finite, surrounding blanks allowed.
std::optional<double> ParseSpinnerText(const std::string& text);

}  // namespace minihost::windows

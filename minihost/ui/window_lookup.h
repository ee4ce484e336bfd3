// Finding a page's controls and telling their window classes apart, over whichever windows the
// platform has: the stand-in's on Linux, the system's on Windows.
#pragma once

#include "host/win32.h"

namespace minihost::ui {

// The first child of dialog with id, or null (also for a handle that names no window).
HWND FindControl(HWND dialog, int id);

// Case-insensitive comparison of window class names, as Win32 compares them.
bool IsWindowClass(HWND window, const char* windowClass);

}  // namespace minihost::ui

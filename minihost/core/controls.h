// What the control initialisations recorded: InitCommonControls and InitCustomControls calls.
#pragma once

#include <vector>

#include "host/win32.h"

namespace minihost {

int CommonControlsInitCount();
// The module of each InitCustomControls call, in order.
std::vector<HINSTANCE> CustomControlsInitModules();
void ClearControlsInitLog();

}  // namespace minihost

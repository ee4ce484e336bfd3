// What the custom-control initialisations recorded: the module of each InitCustomControls call.
#pragma once

#include <vector>

#include "host/win32.h"

namespace minihost {

// The module of each InitCustomControls call, in order.
std::vector<HINSTANCE> CustomControlsInitModules();
void ClearCustomControlsInitLog();

// Adds module to the log: what every platform's InitCustomControls does besides making the
// classes exist.
void RecordCustomControlsInit(HINSTANCE module);

}  // namespace minihost

// The system's text for a Windows error code, as one line without its closing full stop.
#pragma once

#include <windows.h>

#include <string>

namespace minihost {

// "The specified module could not be found"; "error N" when the system has no text for code.
std::string SystemMessage(DWORD code);

}  // namespace minihost

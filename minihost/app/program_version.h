// The program's version, set once by the build from the project's version.
#pragma once

#include <string_view>

namespace minihost::app {

// "1.0.0.1": the version of the project that built this program.
std::string_view ProgramVersion();

}  // namespace minihost::app

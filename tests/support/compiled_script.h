// Resource scripts compiled for a test by windres, as the build compiles the module's
// (cmake/Resources.cmake): the resource file's bytes, for fixtures and for the reader's tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The windres command line (program first) that compiles rcFile into resFile as the build does:
// the C preprocessor with resources/rc-include for <windows.h>.
std::vector<std::string> WindresCommand(const std::string& rcFile, const std::string& resFile);

// Compiles script (the text of a .rc file, which may include "resource.h" and <windows.h>) and
// answers the resource file. Throws std::runtime_error with windres's message when it fails.
std::vector<unsigned char> CompileScript(const std::string& script);

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::vector<unsigned char> FileBytes(const std::string& path);

}  // namespace testing_support

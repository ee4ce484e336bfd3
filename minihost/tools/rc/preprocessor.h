// The small preprocessor in front of the resource compiler: comments, #include of local
// headers, #define of object-like macros, #undef, #ifdef / #ifndef / #else / #endif. A
// #include <...> of a system header is skipped; the constants scripts take from those headers
// are predefined (standard_constants.h). #pragma lines are ignored.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "minihost/tools/rc/token.h"

namespace minihost::rc {

// Reads the script at path with its includes and answers its tokens with every macro
// expanded. Messages name files as path and the include names joined to its folder.
// Throws CompileError.
std::vector<Token> PreprocessFile(const std::filesystem::path& path);

// The same for script text; fileName names it in messages and includes are looked up in
// includeDir.
std::vector<Token> PreprocessText(const std::string& text, const std::string& fileName,
                                  const std::filesystem::path& includeDir);

}  // namespace minihost::rc

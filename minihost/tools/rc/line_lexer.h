// Splits one line of a resource script (comments already removed) into tokens.
#pragma once

#include <string_view>
#include <vector>

#include "minihost/tools/rc/token.h"

namespace minihost::rc {

// Appends the tokens of line to out. Throws CompileError for a character that starts no token,
// a text without its closing quote, or a number above 32 bits.
void LexLine(std::string_view line, const SourceLocation& where, std::vector<Token>& out);

}  // namespace minihost::rc

// Bytes from a file shown on a terminal: printable UTF-8 as it is, every other byte escaped, so
// that a damaged or hostile file can neither garble the line nor send the terminal commands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace minihost::app {

// bytes with every byte that is not part of a printable UTF-8 character written as \xNN, and
// the backslash and the double quote as \\ and \" (so that the text can stand between quotes).
// Control characters (C0, DEL, C1), malformed, overlong and surrogate sequences and code points
// past U+10FFFF are not printable.
std::string PrintableText(std::string_view bytes);

}  // namespace minihost::app

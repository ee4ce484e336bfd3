// Numeric expressions of a resource script: numbers combined with | ^ & + - * / % and unary
// - ~ +, with C precedence and parentheses, evaluated in 32 bits (wrapping). A name left
// after preprocessing is an undefined symbol.
#pragma once

#include <cstdint>

#include "minihost/tools/rc/token_cursor.h"

namespace minihost::rc {

uint32_t ParseExpression(TokenCursor& cursor);

// The same, read as a signed 32-bit value.
int ParseSigned(TokenCursor& cursor);

// A style: terms joined by |, each an expression or NOT followed by a value. Starting from
// base, a term's bits are added and a NOT term's bits removed, left to right, so that
// "NOT WS_TABSTOP" takes a default style bit away.
uint32_t ParseStyle(TokenCursor& cursor, uint32_t base);

}  // namespace minihost::rc

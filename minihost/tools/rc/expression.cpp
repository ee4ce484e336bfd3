/*
 * Evaluates an expression by recursive descent while reading it, with no tree in between: ParseOr
 * calls ParseXor, and so on down to ParseUnary, and the levels with binary operators loop over
 * their own, which groups them left to right. The cursor is the shared state; a level stops at the
 * first token that is not its operator and leaves it to the caller. ParseExpression and
 * ParseSigned give the same 32 bits, unsigned or signed, while ParseStyle handles the top-level |
 * itself.
 */
#include "minihost/tools/rc/expression.h"

namespace minihost::rc {
namespace {

// Values are carried as 64-bit signed numbers of 32-bit quantities and wrapped back, so no
// operation overflows.
using Value = int64_t;

// Keeps the low 32 bits and extends the sign: 0xFFFFFFFF becomes -1, and 0x7FFFFFFF + 1 becomes
// -2147483648.
Value Wrap(Value value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

Value ParseOr(TokenCursor& cursor);

Value ParseUnary(TokenCursor& cursor) {
  if (cursor.AcceptPunct('-')) return Wrap(-ParseUnary(cursor));
  if (cursor.AcceptPunct('~')) return Wrap(~ParseUnary(cursor));
  if (cursor.AcceptPunct('+')) return ParseUnary(cursor);
  if (cursor.AcceptPunct('(')) {
    const Value value = ParseOr(cursor);
    cursor.ExpectPunct(')', "to close the parenthesis");
    return value;
  }
  const Token& token = cursor.Peek();
  if (token.kind == TokenKind::kNumber) return Wrap(cursor.Next().number);
  if (token.kind == TokenKind::kIdentifier) cursor.Fail("undefined symbol '" + token.text + "'");
  cursor.Fail("expected a number, found " + TokenCursor::Describe(token));
}

Value ParseMultiplicative(TokenCursor& cursor) {
  Value value = ParseUnary(cursor);
  for (;;) {
    if (cursor.AcceptPunct('*')) {
      value = Wrap(value * ParseUnary(cursor));
    } else if (cursor.IsPunct('/') || cursor.IsPunct('%')) {
      const bool divide = cursor.Next().text == "/";
      const Value divisor = ParseUnary(cursor);
      if (divisor == 0) cursor.Fail("division by zero");
      // -2147483648 / -1 needs no check: the 64-bit quotient 2147483648 fits, and Wrap brings it
      // back to -2147483648.
      value = Wrap(divide ? value / divisor : value % divisor);
    } else {
      return value;
    }
  }
}

Value ParseAdditive(TokenCursor& cursor) {
  Value value = ParseMultiplicative(cursor);
  for (;;) {
    if (cursor.AcceptPunct('+')) {
      value = Wrap(value + ParseMultiplicative(cursor));
    } else if (cursor.AcceptPunct('-')) {
      value = Wrap(value - ParseMultiplicative(cursor));
    } else {
      return value;
    }
  }
}

Value ParseAnd(TokenCursor& cursor) {
  Value value = ParseAdditive(cursor);
  while (cursor.AcceptPunct('&')) value = Wrap(value & ParseAdditive(cursor));
  return value;
}

Value ParseXor(TokenCursor& cursor) {
  Value value = ParseAnd(cursor);
  while (cursor.AcceptPunct('^')) value = Wrap(value ^ ParseAnd(cursor));
  return value;
}

Value ParseOr(TokenCursor& cursor) {
  Value value = ParseXor(cursor);
  while (cursor.AcceptPunct('|')) value = Wrap(value | ParseXor(cursor));
  return value;
}

uint32_t Bits(Value value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

}  // namespace

uint32_t ParseExpression(TokenCursor& cursor) { return Bits(ParseOr(cursor)); }

int ParseSigned(TokenCursor& cursor) { return static_cast<int>(ParseOr(cursor)); }

uint32_t ParseStyle(TokenCursor& cursor, uint32_t base) {
  uint32_t style = base;
  // Terms are read below the level of |, so this loop sees each | and can test for NOT after it.
  // With base 0x50010000, "NOT 0x10000 | 0x2" gives 0x50000002.
  do {
    if (cursor.AcceptKeyword("NOT")) {
      style &= ~Bits(ParseUnary(cursor));
    } else {
      style |= Bits(ParseXor(cursor));
    }
  } while (cursor.AcceptPunct('|'));
  return style;
}

}  // namespace minihost::rc

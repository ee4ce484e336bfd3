/*
 * Keeps one position in an owned token list and lets the parsers look ahead, test and consume. The
 * Is and At methods only look, the Accept methods advance on a match, and the Expect methods throw
 * through Fail when there is none. Fail places the error at the next unread token, so a caller
 * that wants an earlier place must save that location before reading on.
 */
#include "minihost/tools/rc/token_cursor.h"

#include <cctype>

#include "minihost/tools/rc/compile_error.h"

namespace minihost::rc {
namespace {

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  // Both texts must end together: "END" against "ENDS" stops at i = 3 with a character left in b,
  // so it is no match.
  return i == a.size() && b[i] == '\0';
}

}  // namespace

TokenCursor::TokenCursor(std::vector<Token> all) : tokens(std::move(all)) {
  end.kind = TokenKind::kEnd;
  if (!tokens.empty()) end.location = tokens.back().location;
}

const Token& TokenCursor::Peek(size_t ahead) const {
  return pos + ahead < tokens.size() ? tokens[pos + ahead] : end;
}

Token TokenCursor::Next() {
  Token token = Peek();
  // The position stops at the list's size, so further calls keep returning the end token.
  if (pos < tokens.size()) ++pos;
  return token;
}

bool TokenCursor::IsKeyword(const char* word, size_t ahead) const {
  const Token& token = Peek(ahead);
  return token.kind == TokenKind::kIdentifier && EqualIgnoringCase(token.text, word);
}

bool TokenCursor::AcceptKeyword(const char* word) {
  if (!IsKeyword(word)) return false;
  Next();
  return true;
}

bool TokenCursor::IsPunct(char c) const {
  const Token& token = Peek();
  return token.kind == TokenKind::kPunct && token.text[0] == c;
}

bool TokenCursor::AcceptPunct(char c) {
  if (!IsPunct(c)) return false;
  Next();
  return true;
}

void TokenCursor::ExpectPunct(char c, const std::string& context) {
  if (!AcceptPunct(c)) {
    Fail(std::string("expected '") + c + "' " + context + ", found " + Describe(Peek()));
  }
}

std::string TokenCursor::ExpectString(const std::string& what) {
  if (Peek().kind != TokenKind::kString) {
    Fail("expected " + what + " in quotes, found " + Describe(Peek()));
  }
  return Next().text;
}

bool TokenCursor::AtBlockBegin() const { return IsKeyword("BEGIN") || IsPunct('{'); }

bool TokenCursor::AtBlockEnd() const { return IsKeyword("END") || IsPunct('}'); }

void TokenCursor::ExpectBlockBegin(const std::string& context) {
  if (!AcceptKeyword("BEGIN") && !AcceptPunct('{')) {
    Fail("expected BEGIN " + context + ", found " + Describe(Peek()));
  }
}

bool TokenCursor::AcceptBlockEnd(const std::string& context) {
  // Tested first so that an unclosed block is reported as a missing END, not as a bad entry by the
  // caller's next read.
  if (AtEnd()) Fail("missing END " + context);
  if (!AtBlockEnd()) return false;
  Next();
  return true;
}

void TokenCursor::Fail(const std::string& message) const {
  throw CompileError(Peek().location, message);
}

std::string TokenCursor::Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kIdentifier: return "'" + token.text + "'";
    case TokenKind::kNumber: return "number " + token.text;
    case TokenKind::kString: return "text \"" + token.text + "\"";
    case TokenKind::kPunct: return "'" + token.text + "'";
    case TokenKind::kEnd: break;
  }
  return "the end of the script";
}

}  // namespace minihost::rc

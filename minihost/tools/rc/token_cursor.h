// Walks the preprocessed tokens of a script for the parsers, with the checks they share.
#pragma once

#include <string>
#include <vector>

#include "minihost/tools/rc/token.h"

namespace minihost::rc {

class TokenCursor {
 public:
  explicit TokenCursor(std::vector<Token> tokens);

  // The token ahead, or an end token (placed at the last token) past the end.
  const Token& Peek(size_t ahead = 0) const;
  Token Next();
  bool AtEnd() const { return Peek().kind == TokenKind::kEnd; }

  // Keywords are names compared without regard to case, as the resource compiler does.
  bool IsKeyword(const char* word, size_t ahead = 0) const;
  bool AcceptKeyword(const char* word);
  bool IsPunct(char c) const;
  bool AcceptPunct(char c);
  void ExpectPunct(char c, const std::string& context);
  std::string ExpectString(const std::string& what);

  // BEGIN or {, END or }.
  bool AtBlockBegin() const;
  bool AtBlockEnd() const;
  void ExpectBlockBegin(const std::string& context);
  // Consumes the block's END; fails with what is missing at the end of the script.
  bool AcceptBlockEnd(const std::string& context);

  [[noreturn]] void Fail(const std::string& message) const;
  // "'NAME'", "number 12", "text \"...\"" or "the end of the script", for messages.
  static std::string Describe(const Token& token);

 private:
  std::vector<Token> tokens;
  Token end;
  size_t pos = 0;
};

}  // namespace minihost::rc

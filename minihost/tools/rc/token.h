// Tokens of a resource script after preprocessing, each with the place it came from.
#pragma once

#include <cstdint>
#include <string>

namespace minihost::rc {

struct SourceLocation {
  std::string file;
  int line = 0;  // from 1; 0 when the message concerns the whole file
};

enum class TokenKind {
  kIdentifier,  // names and keywords (keywords are matched without regard to case)
  kNumber,      // decimal or 0x hexadecimal, an optional L or U suffix dropped
  kString,      // a quoted text, its escapes already decoded into text
  kPunct,       // one character of , | & ^ + - * / % ~ ( ) { }
  kEnd,         // after the last token
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;     // the name, the decoded text, or the punctuation character
  uint32_t number = 0;  // the value of a number
  SourceLocation location;
};

}  // namespace minihost::rc

/*
 * Walks one line from left to right with a single position, pos, and appends a token for each
 * word, number, quoted text or punctuation character. Run picks the reader by the character at
 * pos; a reader starts on its first character and leaves pos just past its last one, which keeps
 * the loop moving. Tokens read before an error stay in the output vector, and all tokens of the
 * line carry the same location.
 */
#include "minihost/tools/rc/line_lexer.h"

#include <cctype>
#include <string>

#include "minihost/tools/rc/compile_error.h"

namespace minihost::rc {
namespace {

constexpr std::string_view kPunctuation = ",|&^+-*/%~(){}";
constexpr uint64_t kMaxNumber = 0xFFFFFFFFu;
constexpr int kMaxOctalDigits = 3;
constexpr int kMaxHexDigits = 2;

bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a hexadecimal digit and does not check; octal digits pass through it too.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

class LineLexer {
 public:
  LineLexer(std::string_view text, const SourceLocation& where, std::vector<Token>& tokens)
      : line(text), location(where), out(tokens) {}

  void Run() {
    while (pos < line.size()) {
      const char c = line[pos];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos;
      } else if ((c == 'L' || c == 'l') && pos + 1 < line.size() && line[pos + 1] == '"') {
        // Tested before identifiers, since L is a letter too: L"abc" would otherwise give an
        // identifier L and then a text.
        ++pos;  // a wide text: the same characters for us
        String();
      } else if (c == '"') {
        String();
      } else if (IsIdentifierStart(c)) {
        Identifier();
      } else if (IsDigit(c)) {
        Number();
      } else if (kPunctuation.find(c) != std::string_view::npos) {
        Emit(TokenKind::kPunct, std::string(1, c));
        ++pos;
      } else {
        throw CompileError(location, std::string("unexpected character '") + c + "'");
      }
    }
  }

 private:
  void Emit(TokenKind kind, std::string text, uint32_t number = 0) {
    out.push_back(Token{kind, std::move(text), number, location});
  }

  void Identifier() {
    const size_t start = pos;
    while (pos < line.size() && IsIdentifierChar(line[pos])) ++pos;
    Emit(TokenKind::kIdentifier, std::string(line.substr(start, pos - start)));
  }

  // Reads decimal digits, leading zeros included, or hexadecimal ones after 0x. The token's text
  // keeps prefix and suffix as written: 0x10L has the text "0x10L" and the number 16.
  void Number() {
    const size_t start = pos;
    uint64_t value = 0;
    const bool hex = line[pos] == '0' && pos + 1 < line.size() &&
                     (line[pos + 1] == 'x' || line[pos + 1] == 'X');
    if (hex) {
      pos += 2;
      if (pos >= line.size() || !IsHexDigit(line[pos])) {
        throw CompileError(location, "hexadecimal number without digits");
      }
      while (pos < line.size() && IsHexDigit(line[pos])) Accumulate(value, 16, HexValue(line[pos++]));
    } else {
      while (pos < line.size() && IsDigit(line[pos])) Accumulate(value, 10, line[pos++] - '0');
    }
    while (pos < line.size() && std::string_view("LlUu").find(line[pos]) != std::string_view::npos) {
      ++pos;
    }
    // Without this test a name could start right here: 12ab is refused as '12a' instead of being
    // split into 12 and ab.
    if (pos < line.size() && IsIdentifierChar(line[pos])) {
      throw CompileError(location, "malformed number '" +
                                       std::string(line.substr(start, pos + 1 - start)) + "'");
    }
    Emit(TokenKind::kNumber, std::string(line.substr(start, pos - start)),
         static_cast<uint32_t>(value));
  }

  // Checking after each digit keeps value within 32 bits between calls, so the multiplication
  // cannot overflow 64 bits, however long the number is.
  void Accumulate(uint64_t& value, unsigned base, int digit) {
    value = value * base + static_cast<unsigned>(digit);
    if (value > kMaxNumber) throw CompileError(location, "number does not fit in 32 bits");
  }

  // A quoted text. "" stands for one quote, and the usual backslash escapes are decoded.
  void String() {
    ++pos;  // opening quote
    std::string text;
    for (;;) {
      if (pos >= line.size()) throw CompileError(location, "text without its closing quote");
      const char c = line[pos++];
      if (c == '"') {
        if (pos < line.size() && line[pos] == '"') {
          text += '"';
          ++pos;
          continue;
        }
        break;
      }
      // A backslash that ends the line has nothing to decode and is added as text; the next round
      // then reports the missing quote.
      if (c == '\\' && pos < line.size()) {
        text += Escape();
        continue;
      }
      text += c;
    }
    Emit(TokenKind::kString, std::move(text));
  }

  // The character after a backslash, decoded; pos is past the backslash.
  std::string Escape() {
    const char c = line[pos++];
    switch (c) {
      case 'n': return "\n";
      case 't': return "\t";
      case 'r': return "\r";
      case 'a': return "\a";
      case '\\': return "\\";
      case '"': return "\"";
      case 'x': return NumericEscape(16, kMaxHexDigits);
      default: break;
    }
    if (c >= '0' && c <= '7') {
      // Steps back so that NumericEscape reads this first digit as well: \101 becomes 65, the
      // letter A.
      --pos;
      return NumericEscape(8, kMaxOctalDigits);
    }
    return std::string("\\") + c;  // unknown escapes stay as written
  }

  // Stops after maxDigits, so digits that follow a full escape remain text: \x414 gives A and then
  // 4. Only the low 8 bits are kept: octal 777, which is 511, becomes 255.
  std::string NumericEscape(unsigned base, int maxDigits) {
    unsigned value = 0;
    int digits = 0;
    while (digits < maxDigits && pos < line.size() &&
           (base == 16 ? IsHexDigit(line[pos]) : (line[pos] >= '0' && line[pos] <= '7'))) {
      value = value * base + static_cast<unsigned>(HexValue(line[pos++]));
      ++digits;
    }
    if (digits == 0) return "x";  // "\x" without digits: the letter itself
    return std::string(1, static_cast<char>(value & 0xFF));
  }

  std::string_view line;
  // A reference, like out: both must outlive the lexer, which LexLine makes for one call only.
  const SourceLocation& location;
  std::vector<Token>& out;
  size_t pos = 0;
};

}  // namespace

void LexLine(std::string_view line, const SourceLocation& where, std::vector<Token>& out) {
  LineLexer(line, where, out).Run();
}

}  // namespace minihost::rc

/*
 * Walks the bytes from the front, copying a whole UTF-8 character when one is valid and printable,
 * and otherwise escaping a single byte and trying again at the next. A bad byte therefore never
 * swallows the good characters after it, and each pass moves forward.
 */
#include "minihost/app/inspect/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace minihost::app {
namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes and its code point, or 0.
size_t Utf8Sequence(std::string_view bytes, uint32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Needs at least one byte, which the caller's loop condition ensures.
  const unsigned char lead = byte(0);
  size_t length;
  uint32_t value, least;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3Fu);
  }
  // least rejects overlong forms: C0 AF decodes to 0x2F, which is below 0x80.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

}  // namespace

std::string PrintableText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    uint32_t codePoint = 0;
    const size_t length = Utf8Sequence(bytes.substr(at), &codePoint);
    // A two-byte control such as C2 9B fails here and is escaped in two passes, as \xC2\x9B.
    if (length > 0 && !IsControl(codePoint)) {
      if (codePoint == '\\' || codePoint == '"') text += '\\';
      text.append(bytes.substr(at, length));
      at += length;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[at]));
    text += escaped;
    ++at;
  }
  return text;
}

}  // namespace minihost::app

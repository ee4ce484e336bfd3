/*
 * Turns raw little-endian bytes into integers and UTF-8 text. The fixed-size reads, Skip and Span
 * go through Take, which checks the count before it moves the position, so a refused count leaves
 * the reader where it was. Text and CountedText loop over CodePoint, which joins surrogate pairs,
 * and hand each result to AppendUtf8.
 */
#include "minihost/compiled_resources/resource_bytes.h"

namespace minihost {
namespace {

constexpr uint16_t kOrdinalMarker = 0xFFFF;

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void ResourceBytes::Fail(size_t offset, const std::string& message) {
  throw ResourceDataError("resource data offset " + std::to_string(offset) + ": " + message);
}

const unsigned char* ResourceBytes::Take(size_t count, const char* what) {
  // Comparing count with Remaining(), rather than adding it to pos, keeps a huge count from
  // wrapping round.
  if (count > Remaining()) Fail(pos, std::string(what) + " runs past the end of its data");
  const unsigned char* p = base + pos;
  pos += count;
  return p;
}

uint8_t ResourceBytes::U8() { return *Take(1, "a byte"); }

uint16_t ResourceBytes::U16() {
  const unsigned char* p = Take(2, "a 16-bit value");
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ResourceBytes::U32() {
  const unsigned char* p = Take(4, "a 32-bit value");
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  auto put = [&out](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

uint32_t ResourceBytes::CodePoint(const char* what) {
  const size_t at = pos;
  const uint16_t unit = U16();
  if (IsLowSurrogate(unit)) Fail(at, std::string(what) + " holds an unpaired surrogate");
  if (!IsHighSurrogate(unit)) return unit;
  // Tested before U16 so that the error names the text and its first surrogate's offset, not a
  // bare 16-bit value.
  if (Remaining() < 2) Fail(at, std::string(what) + " holds an unpaired surrogate");
  const uint16_t low = U16();
  if (!IsLowSurrogate(low)) Fail(at, std::string(what) + " holds an unpaired surrogate");
  // Each half carries ten bits: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
  return 0x10000 + ((static_cast<uint32_t>(unit - 0xD800u) << 10) | (low - 0xDC00u));
}

std::string ResourceBytes::Text(const char* what) {
  std::string text;
  for (;;) {
    if (Remaining() < 2) Fail(pos, std::string(what) + " runs past the end of its data");
    const uint32_t codePoint = CodePoint(what);
    if (codePoint == 0) return text;
    AppendUtf8(text, codePoint);
  }
}

std::string ResourceBytes::CountedText(size_t units, const char* what) {
  // Halving what remains, instead of doubling units, keeps the test free of overflow.
  if (units > Remaining() / 2) Fail(pos, std::string(what) + " runs past the end of its data");
  // The span stops a high surrogate in the last counted unit from pairing with a unit beyond the
  // count.
  ResourceBytes span = Span(units * 2, what);
  std::string text;
  while (!span.AtEnd()) AppendUtf8(text, span.CodePoint(what));
  return text;
}

bool ResourceBytes::OrdinalOrText(uint16_t* ordinal, std::string* text, const char* what) {
  // Peeks without moving pos, so a text's first unit is still there for Text to read.
  if (Remaining() >= 2 && (base[pos] | (base[pos + 1] << 8)) == kOrdinalMarker) {
    pos += 2;
    *ordinal = U16();
    return true;
  }
  *text = Text(what);
  return false;
}

void ResourceBytes::AlignTo4(size_t origin) {
  // Six bytes past origin gives 4 - 2 = 2; the outer % 4 turns 4 into 0 when already aligned.
  const size_t padding = (4 - (pos - origin) % 4) % 4;
  pos += padding < Remaining() ? padding : Remaining();
}

void ResourceBytes::Skip(size_t count, const char* what) { Take(count, what); }

ResourceBytes ResourceBytes::Span(size_t count, const char* what) {
  const size_t start = pos;
  Take(count, what);
  return ResourceBytes(base, start, pos);
}

}  // namespace minihost

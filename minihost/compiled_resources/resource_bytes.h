// A bounded little-endian reader over the bytes of a compiled resource file (.res), as the
// readers of its string blocks, dialog templates and version resource share it. Every read is
// checked against the end of the span it was given; a read past it throws ResourceDataError with
// the offset counted from the start of the whole file, so a message points at the damaged byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace minihost {

struct ResourceDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ResourceBytes {
 public:
  // Reads [file + start, file + end); offsets in messages and Position() count from file.
  ResourceBytes(const unsigned char* file, size_t start, size_t end)
      : base(file), pos(start), limit(end) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return static_cast<int16_t>(U16()); }

  // A zero-terminated UTF-16 text, as UTF-8.
  std::string Text(const char* what);
  // A UTF-16 text of the next units units, without terminator, as UTF-8.
  std::string CountedText(size_t units, const char* what);
  // A name that is either a number (the word 0xFFFF, then the number) or a zero-terminated text.
  // Answers true for a number, set in *ordinal; false for a text, set in *text.
  bool OrdinalOrText(uint16_t* ordinal, std::string* text, const char* what);

  // Skips bytes up to the next multiple of four from origin (the start of the structure whose
  // fields are aligned); at the end of the data there is nothing to skip.
  void AlignTo4(size_t origin);
  void Skip(size_t count, const char* what);
  // A reader over the next count bytes; this one moves past them.
  ResourceBytes Span(size_t count, const char* what);

  size_t Position() const { return pos; }
  size_t Remaining() const { return limit - pos; }
  bool AtEnd() const { return pos == limit; }

  [[noreturn]] static void Fail(size_t offset, const std::string& message);

 private:
  // One character of UTF-16 (a unit, or a pair of surrogates); an unpaired surrogate is refused.
  uint32_t CodePoint(const char* what);
  const unsigned char* Take(size_t count, const char* what);

  const unsigned char* base;
  size_t pos;
  size_t limit;
};

// Appends the UTF-8 form of one code point (below 0x110000) to out.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace minihost

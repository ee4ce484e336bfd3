#include "minihost/render/frame_pattern.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace minihost {

namespace {

constexpr const char* kFlags = "-+ #0";
constexpr const char* kIntegerConversions = "diuxXo";
// A conversion wider than this is refused: no file name needs it.
constexpr size_t kMaxWidthDigits = 3;

}  // namespace

std::optional<FramePattern> FramePattern::Parse(const std::string& pattern, std::string* error) {
  FramePattern result;
  result.text = pattern;
  // Where plain text goes: the prefix until the conversion is found, the suffix after it.
  std::string* part = &result.prefix;
  bool found = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *part += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    if (found) {
      *error = "the pattern '" + pattern + "' holds more than one conversion";
      return std::nullopt;
    }
    size_t j = i + 1;
    while (j < pattern.size() && std::strchr(kFlags, pattern[j]) != nullptr) ++j;
    size_t digitsStart = j;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
    // A lone "%" at the end stops here because j has run past the text, and "%.3d" because "." is
    // neither flag, digit nor conversion letter.
    if (j - digitsStart > kMaxWidthDigits || j >= pattern.size() ||
        std::strchr(kIntegerConversions, pattern[j]) == nullptr) {
      *error = "the pattern '" + pattern + "' needs one integer conversion such as %04d";
      return std::nullopt;
    }
    // Name passes a long long, so the length modifier must match: "out/f%04d.png" is kept as
    // "out/f", "%04lld" and ".png", and Name(7) gives "out/f0007.png".
    result.conversion = pattern.substr(i, j - i) + "ll" + pattern[j];
    found = true;
    part = &result.suffix;
    // The loop's own increment then steps over the conversion letter.
    i = j;
  }
  if (!found) {
    *error = "the pattern '" + pattern + "' holds no conversion for the frame number (%04d)";
    return std::nullopt;
  }
  return result;
}

std::string FramePattern::Name(int64_t frame) const {
  // The conversion was checked by Parse: one integer conversion of bounded width. The number
  // is formatted whole, however wide: a number cut to a buffer would give frames one name.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const long long value = static_cast<long long>(frame);
  const int length = std::snprintf(nullptr, 0, conversion.c_str(), value);
  std::string number(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::snprintf(number.data(), number.size() + 1, conversion.c_str(), value);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return prefix + number + suffix;
}

}  // namespace minihost

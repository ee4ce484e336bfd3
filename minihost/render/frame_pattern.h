// Output file names from a pattern with one printf conversion for the frame number
// ("out/f%04d.png").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minihost {

class FramePattern {
 public:
  // The pattern, when it holds exactly one integer conversion (d, i, u, x, X or o, with flags
  // "-+ #0" and a width, no precision beyond digits, no length modifier) and otherwise only
  // text and "%%". Nothing, with *error saying why, for any other pattern.
  static std::optional<FramePattern> Parse(const std::string& pattern, std::string* error);

  std::string Name(int64_t frame) const;
  const std::string& Text() const { return text; }

 private:
  std::string text;
  std::string prefix;      // text before the conversion, "%%" already turned into "%"
  std::string conversion;  // the conversion, with "ll" added for 64-bit frame numbers
  std::string suffix;
};

}  // namespace minihost

/*
 * Turns the text of option values into sizes, quads, frame ranges, field orders and counts,
 * accepting a text only when all of it fits the form. The numeric parsers read their parts through
 * WholeNumber and then test the ranges. On refusal a parser writes a message quoting the text
 * through error, which must not be null, and returns nothing; on success error is left alone.
 */
#include "minihost/app/render_arguments.h"

#include <charconv>
#include <system_error>

namespace minihost::app {

namespace {

// A whole number filling text exactly.
template <typename T>
std::optional<T> WholeNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no plus sign, but does take a minus; a number too large
  // for T sets failure, and "12px" stops before end.
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool Refuse(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

}  // namespace

std::optional<ImageSize> ParseImageSize(const std::string& text, std::string* error) {
  size_t cross = text.find('x');
  std::optional<int> w, h;
  if (cross != std::string::npos) {
    w = WholeNumber<int>(text.substr(0, cross));
    h = WholeNumber<int>(text.substr(cross + 1));
  }
  // The sides are tested for presence before they are read. Both limits count: 16384x2048 is
  // exactly the 33554432 pixels allowed, while 16384x2049 is refused though each side is in range.
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxImageSide || *h > kMaxImageSide ||
      int64_t{*w} * *h > kMaxImagePixels) {
    Refuse(error, "--size takes WxH with sides from 1 to " + std::to_string(kMaxImageSide) +
                      " and at most " + std::to_string(kMaxImagePixels) + " pixels, not '" +
                      text + "'");
    return std::nullopt;
  }
  return ImageSize{*w, *h};
}

std::optional<RenderQuad> ParseQuad(const std::string& text, std::string* error) {
  std::optional<int> values[4];
  size_t start = 0;
  int count = 0;
  for (; count < 4; ++count) {
    size_t comma = text.find(',', start);
    bool last = count == 3;
    // The first three numbers must be followed by a comma and the fourth must not: "0,0,10" stops
    // at count 2, "0,0,1,2,3" at count 3.
    if (last != (comma == std::string::npos)) break;
    values[count] = WholeNumber<int>(text.substr(start, last ? std::string::npos : comma - start));
    if (!values[count]) break;
    start = comma + 1;
  }
  // Only a count of 4 means that all values are set, so it is tested before they are read.
  // Negative corners pass; an empty or reversed quad does not.
  if (count != 4 || *values[0] >= *values[2] || *values[1] >= *values[3]) {
    Refuse(error, "--quad takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1, not '" + text + "'");
    return std::nullopt;
  }
  return RenderQuad{*values[0], *values[1], *values[2], *values[3]};
}

std::optional<FrameRange> ParseFrameRange(const std::string& text, std::string* error) {
  // Splits at the first dash, so "-5" has an empty first part and is refused.
  size_t dash = text.find('-');
  std::optional<int64_t> first, last;
  if (dash == std::string::npos) {
    first = last = WholeNumber<int64_t>(text);
  } else {
    first = WholeNumber<int64_t>(text.substr(0, dash));
    last = WholeNumber<int64_t>(text.substr(dash + 1));
  }
  // last needs no test against zero of its own, as it may not be below first.
  if (!first || !last || *first < 0 || *first > *last) {
    Refuse(error, "--frames takes A-B with 0 <= A <= B, not '" + text + "'");
    return std::nullopt;
  }
  return FrameRange{*first, *last};
}

std::optional<RenderFields> ParseRenderFields(const std::string& text, std::string* error) {
  if (text == "even") return RenderFields::kEven;
  if (text == "odd") return RenderFields::kOdd;
  if (text == "none") return RenderFields::kNone;
  Refuse(error, "--fields takes even|odd|none, not '" + text + "'");
  return std::nullopt;
}

std::optional<int64_t> ParseCount(const std::string& option, const std::string& text,
                                  int64_t minimum, int64_t maximum, std::string* error) {
  std::optional<int64_t> value = WholeNumber<int64_t>(text);
  // Both bounds are included: with 1 to 8, "8" passes and "9" is refused.
  if (!value || *value < minimum || *value > maximum) {
    Refuse(error, option + " takes a whole number from " + std::to_string(minimum) + " to " +
                      std::to_string(maximum) + ", not '" + text + "'");
    return std::nullopt;
  }
  return value;
}

}  // namespace minihost::app

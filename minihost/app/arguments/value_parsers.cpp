/*
 * Turns command-line text into numbers, sizes, quads, frame ranges and chunks. The compound forms
 * are split at their separator and each piece goes through ParseWholeNumber, which refuses empty
 * pieces and trailing characters, so the functions here only add the rules between the numbers. A
 * refusal is an empty optional without a reason; the option's description supplies the wording.
 */
#include "minihost/app/arguments/value_parsers.h"

#include <cmath>
#include <cstdlib>

namespace minihost::app {

std::optional<double> ParseFiniteNumber(const std::string& text) {
  // For empty text strtod stops at the start, which is also the end, so without this test it would
  // read as 0.
  if (text.empty()) return std::nullopt;
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  // The finite test refuses "inf" and "nan", which strtod accepts, and numbers too large for a
  // double.
  if (stop != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<ImageSize> ParseImageSize(std::string_view text) {
  const size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  std::optional<int> w = ParseWholeNumber<int>(text.substr(0, cross));
  std::optional<int> h = ParseWholeNumber<int>(text.substr(cross + 1));
  // Both limits count: 16384x2048 is exactly 33554432 pixels and passes, while 16384x2049 has
  // allowed sides but too many pixels.
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxImageSide || *h > kMaxImageSide ||
      int64_t{*w} * *h > kMaxImagePixels) {
    return std::nullopt;
  }
  return ImageSize{*w, *h};
}

std::optional<RenderQuad> ParseQuad(std::string_view text) {
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    const size_t comma = text.find(',');
    // The first three numbers need a comma after them and the fourth must have none, so three or
    // five numbers are refused. For the fourth, comma is npos and the substring below is all that
    // remains.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    std::optional<int> value = ParseWholeNumber<int>(text.substr(0, comma));
    if (!value) return std::nullopt;
    values[i] = *value;
    if (!last) text.remove_prefix(comma + 1);
  }
  if (values[0] >= values[2] || values[1] >= values[3]) return std::nullopt;
  return RenderQuad{values[0], values[1], values[2], values[3]};
}

std::optional<FrameRange> ParseFrameRange(std::string_view text) {
  // The dash between A and B; a leading dash would be a sign, which no frame has.
  const size_t dash = text.find('-', 1);
  std::optional<int64_t> first, last;
  if (dash == std::string_view::npos) {
    first = last = ParseWholeNumber<int64_t>(text);
  } else {
    first = ParseWholeNumber<int64_t>(text.substr(0, dash));
    last = ParseWholeNumber<int64_t>(text.substr(dash + 1));
  }
  // Signs after the first character end up here: "5--3" splits into 5 and -3 and fails because the
  // first exceeds the last.
  if (!first || !last || *first < 0 || *first > *last) return std::nullopt;
  return FrameRange{*first, *last};
}

std::string ImageSizeText(const ImageSize& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<FrameChunk> ParseFrameChunk(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<int64_t> index = ParseWholeNumber<int64_t>(text.substr(0, slash));
  std::optional<int64_t> count = ParseWholeNumber<int64_t>(text.substr(slash + 1));
  // K counts from 0, so 2/3 is the last of three parts and 3/3 is refused.
  if (!index || !count || *count < 1 || *count > kMaxFrameChunks || *index < 0 ||
      *index >= *count) {
    return std::nullopt;
  }
  return FrameChunk{*index, *count};
}

}  // namespace minihost::app

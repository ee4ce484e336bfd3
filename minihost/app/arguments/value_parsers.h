// Text to typed values for the command line: whole and finite numbers, sizes, quads and frame
// ranges. Each parser reads the whole text and answers nothing when any of it is not part of a
// value of its kind; what the value must be is said by the option that uses it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "minihost/render/frame_chunk.h"
#include "minihost/render/frame_range.h"
#include "minihost/render/render_settings.h"

namespace minihost::app {

// The largest output side and the most pixels of one output frame the commands accept (a
// frame of float colours this large takes half a gigabyte).
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 25;

struct ImageSize {
  int width = 0;
  int height = 0;
};

using minihost::FrameRange;

// A whole number in decimal filling text exactly (an optional '-', digits), within T's range.
template <typename T>
std::optional<T> ParseWholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A finite number in the C library's notation (1, 0.5, 1e-3) filling text exactly.
std::optional<double> ParseFiniteNumber(const std::string& text);
// "WxH", both from 1 to kMaxImageSide and at most kMaxImagePixels in all.
std::optional<ImageSize> ParseImageSize(std::string_view text);
// "X0,Y0,X1,Y1" with X0 < X1 and Y0 < Y1 (whole numbers, 32-bit).
std::optional<RenderQuad> ParseQuad(std::string_view text);
// "A-B" with 0 <= A <= B, or "N" for the one frame N.
std::optional<FrameRange> ParseFrameRange(std::string_view text);
// "K/N" with 0 <= K < N and N from 1 to kMaxFrameChunks, or nothing.
std::optional<FrameChunk> ParseFrameChunk(std::string_view text);

std::string ImageSizeText(const ImageSize& size);

}  // namespace minihost::app

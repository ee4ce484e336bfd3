// Parsing of the render and footage commands' own options: sizes, quads, frame ranges and the
// render field order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

struct FrameRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t Count() const { return last - first + 1; }
};

// "WxH", both from 1 to kMaxImageSide and at most kMaxImagePixels in all.
std::optional<ImageSize> ParseImageSize(const std::string& text, std::string* error);
// "X0,Y0,X1,Y1" with X0 < X1 and Y0 < Y1 (whole numbers, 32-bit).
std::optional<RenderQuad> ParseQuad(const std::string& text, std::string* error);
// "A-B" with 0 <= A <= B, or "N" for the one frame N.
std::optional<FrameRange> ParseFrameRange(const std::string& text, std::string* error);
// "even", "odd" or "none".
std::optional<RenderFields> ParseRenderFields(const std::string& text, std::string* error);
// A whole number from minimum to maximum.
std::optional<int64_t> ParseCount(const std::string& option, const std::string& text,
                                  int64_t minimum, int64_t maximum, std::string* error);

}  // namespace minihost::app

// Writes rendered frames to image files with OpenImageIO; the format follows the extension.
#pragma once

#include <cstdint>
#include <string>

#include "minihost/render/frame_image.h"

namespace minihost {

// Bits per channel asked for; a format that cannot hold 16 bits gets 8.
enum class OutputDepth { k8 = 8, k16 = 16 };

// Channel values as files store them: round(clamp(f, 0, 1) × 255) at 8 bits and
// min(65535, round(clamp(f, 0, 1) × 65536)) at 16 bits, so a value the texture read as c × 2^-16
// comes back as c (and an 8-bit s, read as 257 × s, as s). A value that is not a number is 0.
uint8_t ToEightBit(float f);
uint16_t ToSixteenBit(float f);

// Writes image to path: RGBA, or RGB when the format has no alpha. Floating-point formats get
// the floats as they are. Answers false with *error naming the file and the reason.
bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error);

}  // namespace minihost

// Writes rendered frames to image files; the format follows the extension. OpenImageIO writes
// them on Linux (image_writer.cpp), the platform's own encoders on Windows (minihost/windows).
#pragma once

#include <cstdint>
#include <string>

#include "minihost/render/frame_image.h"

namespace minihost {

// Bits per channel asked for; a format that cannot hold 16 bits gets 8.
enum class OutputDepth { k8 = 8, k16 = 16 };

// Writes image to path: RGBA, or RGB when the format has no alpha. Floating-point formats get
// the floats as they are. Answers false with *error naming the file and the reason.
bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error);

// Writes width × height pixels of 8-bit red, green, blue (row after row, row 0 at the top) to
// path. Answers false with *error naming the file and the reason.
bool WriteRgb8Image(const std::string& path, int width, int height, const uint8_t* rgb,
                    std::string* error);

}  // namespace minihost

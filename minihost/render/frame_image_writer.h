// Writes rendered frames to image files; the format follows the extension. OpenImageIO writes
// them on Linux (platform/posix/image_writer.cpp), the platform's own encoders on Windows
// (platform/windows).
#pragma once

#include <cstdint>
#include <string>

#include "minihost/render/frame_image.h"
#include "minihost/render/output_pixels.h"

namespace minihost {

// Bits per channel asked for; a format that cannot hold 16 bits gets 8.
enum class OutputDepth { k8 = 8, k16 = 16 };

// The integers of the asked depth.
inline OutputSample SampleOf(OutputDepth depth) {
  return depth == OutputDepth::k8 ? OutputSample::kEightBit : OutputSample::kSixteenBit;
}

// The pixels an image file of path's format is written from at depth: RGBA, or RGB when the
// format has no alpha; 16 bits where asked and the format holds them, else 8; floats as they
// are for a floating-point format. Answers false with *error naming the file when no format
// has its extension.
bool ImageFileLayout(const std::string& path, OutputDepth depth, PixelLayout* layout,
                     std::string* error);

// Writes pixels, converted to the layout ImageFileLayout answered for path and depth, to path.
// Answers false with *error naming the file and the reason.
bool WriteImagePixels(const std::string& path, const OutputPixels& pixels, OutputDepth depth,
                      std::string* error);

// Writes image to path as ImageFileLayout and WriteImagePixels do.
bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error);

// Writes width × height pixels of 8-bit red, green, blue (row after row, row 0 at the top) to
// path. Answers false with *error naming the file and the reason.
bool WriteRgb8Image(const std::string& path, int width, int height, const uint8_t* rgb,
                    std::string* error);

}  // namespace minihost

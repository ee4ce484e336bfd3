// Image files written with the platform's own encoders (WIC) on Windows: PNG and TIFF at 8 or 16
// bits with alpha, BMP and JPEG at 8 bits without. The file is encoded in memory and written
// through an AtomicOutput, so a failed write leaves no part of a file.
#pragma once

#include <string>

namespace minihost::windows {

// Interleaved channel values, row 0 at the top: 1 channel grey, 3 red, green, blue, 4 with
// alpha; bits 8 (uint8_t) or 16 (uint16_t).
struct InterleavedPixels {
  int width = 0;
  int height = 0;
  int channels = 4;
  int bits = 8;
  const void* data = nullptr;
};

// Whether the format of path's extension stores alpha, and 16 bits per channel.
bool FormatHasAlpha(const std::string& path);
bool FormatHasSixteenBits(const std::string& path);

// Writes pixels to path in the format of its extension, converting them to what the encoder
// takes. Answers false with *error "cannot write PATH: REASON".
bool WriteImageFile(const std::string& path, const InterleavedPixels& pixels, std::string* error);

}  // namespace minihost::windows

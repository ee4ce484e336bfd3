// An image file read back the way the tests compare pixels: every channel as the file stores it,
// at 16 bits whatever the file's depth (an 8-bit value s reads as 257 × s, exactly), alpha not
// multiplied into the colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ImageReadBack {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The file's channel type as OpenImageIO names it: "uint8", "uint16", "half", ...
  std::string fileFormat;
  std::vector<uint16_t> pixels;  // row 0 (the top) first, channels interleaved
  std::string error;             // why the file could not be read; empty when it was

  bool Read() const { return error.empty(); }
  uint16_t At(int x, int y, int channel) const {
    return pixels[(static_cast<size_t>(y) * width + x) * channels + channel];
  }
};

ImageReadBack ReadImageBack(const std::string& file);

}  // namespace testing_support

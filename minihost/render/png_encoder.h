// PNG files encoded in memory with libdeflate, which compresses a frame of video both faster
// and smaller than zlib. The file holds the image chunks only (header, data, end): what
// readers need to give the pixels back exactly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "minihost/process/frame_memory.h"

namespace minihost {

struct PngPixels {
  int width = 0;
  int height = 0;
  int channels = 4;   // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  int bits = 8;       // 8 or 16; 16-bit values in the machine's byte order
  const void* data = nullptr;
  size_t rowBytes = 0;  // from one row to the next
};

// An encoded file: up to a frame's size while it is compressed, in frame memory (kept idle
// between frames).
using EncodedPng = std::vector<unsigned char, FrameAllocator<unsigned char>>;

// Encodes pixels as a PNG file into *file (replacing what it held). Answers false with *error
// giving the reason when the pixels cannot be a PNG image (no pixels, a side beyond PNG's
// limit, another channel count or depth) or memory runs out.
bool EncodePng(const PngPixels& pixels, EncodedPng* file, std::string* error);

}  // namespace minihost

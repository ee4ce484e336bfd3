// The WIC pixel formats the host reads and writes itself: grey, RGB and RGBA at 8 and 16 bits,
// in red-first or blue-first order. Wine's format converter does not convert between all of
// these, so the host moves the channels itself and leaves the converter only what it does well
// (palettes and premultiplied formats to 32-bit BGRA).
#pragma once

#include <wincodec.h>

#include <cstdint>
#include <vector>

#include "host/bitmap.h"

namespace minihost::windows {

struct PixelLayout {
  WICPixelFormatGUID format;
  int channels;  // 1 grey, 3 colour, 4 colour and alpha
  int bits;      // 8 or 16 per channel
  bool blueFirst;
};

// The layout of format, or null when it is not one of the table's.
const PixelLayout* FindPixelLayout(const WICPixelFormatGUID& format);

// The red-first and blue-first layouts of channels and bits (channels 1, 3 or 4; grey has only
// the one).
const PixelLayout& RedFirstLayout(int channels, int bits);
const PixelLayout& BlueFirstLayout(int channels, int bits);

// Bytes per row of width pixels of layout.
unsigned RowBytes(const PixelLayout& layout, int width);

// Pixels of layout (rows of RowBytes) as 16-bit RGBA: 8-bit s becomes 257 × s, grey goes to the
// three colours, alpha 65535 where the layout has none.
void ToRgba64(const PixelLayout& layout, const unsigned char* bytes, size_t pixelCount,
              BMM_Color_64* out);

// Interleaved red-first values (channels 1, 3 or 4 at 8 or 16 bits, as given) rearranged into
// layout, which has the same bits; grey is spread to colour, missing alpha is full, and alpha is
// dropped when layout has none.
std::vector<unsigned char> FromRedFirst(const void* values, int channels, size_t pixelCount,
                                        const PixelLayout& layout);

}  // namespace minihost::windows

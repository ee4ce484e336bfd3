// Widening one row of a movie frame converted to 8 bits into the bitmap manager's 16-bit RGBA:
// s becomes 257 × s, and alpha 65535 where the row has none (RGB).
#pragma once

#include <cstdint>

#include "host/bitmap.h"
#include "minihost/process/conversion_path.h"

namespace minihost::bmm {

// Widens width pixels of `channels` bytes each (3: RGB, 4: RGBA) from in to out. The row's
// bytes are read within width × channels; the rows do not overlap.
void WidenMovieRow(const uint8_t* in, int channels, int width, BMM_Color_64* out);
// The same on the path given, which must be available.
void WidenMovieRow(const uint8_t* in, int channels, int width, BMM_Color_64* out,
                   ConversionPath path);

}  // namespace minihost::bmm

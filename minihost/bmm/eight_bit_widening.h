// Widening 8-bit pixels read into the start of a frame's 16-bit storage, in place.
#pragma once

#include "minihost/bmm/pixel_storage.h"
#include "minihost/process/conversion_path.h"

namespace minihost::bmm {

// Widens the 8-bit pixels of `channels` bytes each (1 to 4) that a read packed at the start of
// the storage's memory into its 16-bit pixels: s becomes 257 × s, which is (s << 8) | s; slots
// beyond the channels are 0. Pixel i's bytes lie at channels × i, its 16-bit slots at 8 × i,
// so going from the last pixel to the first, each pixel's bytes are taken before anything is
// written over them.
void WidenEightBit(int channels, PixelStorage* storage);
// The same on the path given, which must be available.
void WidenEightBit(int channels, PixelStorage* storage, ConversionPath path);

}  // namespace minihost::bmm

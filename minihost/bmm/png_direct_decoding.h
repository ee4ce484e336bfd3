// The common PNG frame decoded without libpng: 8- or 16-bit RGB or RGBA, not interlaced,
// without a transparency chunk, its data inflated by libdeflate (about twice zlib's speed)
// and its rows unfiltered straight into the frame's storage. Any other file, and any file
// whose chunks, checksums or data are not exactly as they should be, is left to libpng, which
// then reads it or gives the reason.
#pragma once

#include <filesystem>

#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

struct PngHeader;

// Decodes file into storage (of the file's size) as PngFile reads it: RGBA, 8-bit values
// widened to 257 × s, alpha 65535 where the file has none. Answers false, the storage then
// holding anything, when the file is not one it decodes or is not exactly valid, or when its
// header differs from expected.
bool DecodePngDirectly(const std::filesystem::path& file, const PngHeader& expected,
                       PixelStorage* storage);

}  // namespace minihost::bmm

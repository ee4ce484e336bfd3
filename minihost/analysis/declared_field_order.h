// The field order that footage declares: what the file's format records about its fields.
#pragma once

#include <filesystem>

#include "minihost/analysis/field_order.h"

namespace minihost::analysis {

// For an image list, what its first image declares; for a DPX file, its television header; for
// a movie, its video stream (FFmpeg's reading of the container and codec); unknown for every
// other format (PNG, TIFF, TGA, EXR, JPEG carry no field order) and for files that cannot be
// read. Only names that the bitmap manager takes for movies (by extension) are asked, and only
// where movies can be read (not in the Windows build).
DeclaredFieldOrder DeclaredFieldOrderOf(const std::filesystem::path& file);

}  // namespace minihost::analysis

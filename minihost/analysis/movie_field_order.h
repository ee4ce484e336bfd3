// The field order a movie's video stream declares, read with FFmpeg's container library: the
// container's own record of it (Matroska's field order, QuickTime's field atom) or what the
// codec's headers say, as FFmpeg reports it.
#pragma once

#include <filesystem>

#include "minihost/analysis/field_order.h"

namespace minihost::analysis {

// Unknown for a file that FFmpeg cannot open, that has no video stream, that is a single image
// rather than a movie, or whose stream leaves the order undetermined. Only the local file is
// opened: the name is never taken for a network address or another protocol.
DeclaredFieldOrder MovieDeclaredFieldOrder(const std::filesystem::path& file);

}  // namespace minihost::analysis

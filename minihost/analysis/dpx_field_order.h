// The field order a DPX file's television header declares. Its interlace field says whether
// the image is interlaced (0 no, 1 two fields); its field number says which field the image
// starts with. An interlaced image whose first row belongs to field 1, the field recorded
// first, has its even rows first; one that starts with field 2 has its odd rows first.
#pragma once

#include <filesystem>
#include <optional>

#include "minihost/analysis/field_order.h"

namespace minihost::analysis {

// None when file is not a DPX file (no DPX signature in either byte order). Unknown for a DPX
// file whose header is too short to hold the television header, or whose fields are undefined
// (DPX writers fill unused fields with all ones) or interlaced without a field number of 1 or 2.
std::optional<DeclaredFieldOrder> DpxDeclaredFieldOrder(const std::filesystem::path& file);

// Where the fields lie: the television header starts at byte 1920 of the file.
constexpr size_t kDpxInterlaceOffset = 1928;
constexpr size_t kDpxFieldNumberOffset = 1929;

}  // namespace minihost::analysis

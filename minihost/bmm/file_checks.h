// Checks made on a file before a reader opens it, so that each failure gets its own status:
// no name or no such file (kBmmNoFile), a file that cannot be opened (kBmmUnreadable).
#pragma once

#include <cstdint>
#include <filesystem>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

// Succeeds when file names an existing regular file that can be opened for reading, and then
// answers its size in bytes in *size.
BmmError CheckReadableFile(const std::filesystem::path& file, int64_t* size);

}  // namespace minihost::bmm

// A check of DPX files before OpenImageIO reads them: OpenImageIO's DPX reader copies the
// file's user data into the image's metadata at the size the header declares, before it
// reads a pixel, so a damaged header can make it allocate gigabytes. A DPX file whose header
// declares more user data than the file holds is refused here, from the header alone.
#pragma once

#include <cstdint>
#include <filesystem>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

// Succeeds for a file that does not start with a DPX signature (in either byte order), and for
// a DPX file whose declared user data fits in its size bytes.
BmmError CheckDpxHeader(const std::filesystem::path& file, int64_t size);

}  // namespace minihost::bmm

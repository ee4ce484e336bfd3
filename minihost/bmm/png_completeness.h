// A check of PNG files before OpenImageIO reads them: the chunks must run, within the file, up
// to the end chunk. OpenImageIO's PNG reader leaks the text of its error each time libpng stops
// on a read past the end of the file (the error jumps over the text's owner), so a truncated
// PNG is refused here, from its chunk headers alone, and never reaches the reader.
#pragma once

#include <cstdint>
#include <filesystem>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

// Succeeds for a file that does not start with the PNG signature, and for a PNG whose chunks
// reach its end chunk inside its size bytes.
BmmError CheckPngCompleteness(const std::filesystem::path& file, int64_t size);

}  // namespace minihost::bmm

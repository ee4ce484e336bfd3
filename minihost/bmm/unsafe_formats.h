// Image formats that OpenImageIO has a reader for but that the host does not decode, because
// that reader is not safe with damaged files: it writes past its buffers, corrupting the
// process's memory, or never finishes. A file is judged by the reader that opened it, not by its extension, since
// OpenImageIO tries every other reader on a file that the reader of its extension refuses.
#pragma once

#include <filesystem>
#include <string>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

// Fails with kBmmUnsupported, naming the file, the format and why, when formatName (the name
// OpenImageIO gives the reader that opened file) is one of the formats refused.
BmmError RefuseUnsafeFormat(const std::filesystem::path& file, const std::string& formatName);

// Fails with kBmmUnsupported for a file that a reader refused at open would harm already while
// opening it: Cineon files (by their extension or their signature), whose reader loses memory
// each time it gives up on a damaged header. Checked before OpenImageIO opens the file.
BmmError RefuseUnsafeFile(const std::filesystem::path& file);

}  // namespace minihost::bmm

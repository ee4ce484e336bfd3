// Checks made on a file before a reader opens it, so that each failure gets its own status:
// no name or no such file (kBmmNoFile), a file that cannot be opened (kBmmUnreadable).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

// What tells one state of a file from another: its size and its modification time.
struct FileStamp {
  int64_t size = 0;
  std::filesystem::file_time_type modified{};
  bool operator==(const FileStamp&) const = default;
};

// The one wording of a missing file, as the reason after its name: "FILE: file not found".
inline constexpr const char* kFileNotFound = "file not found";
BmmError MissingFileError(const std::string& file);

// Succeeds when file names an existing regular file that can be opened for reading, and then
// answers its stamp.
BmmError CheckReadableFile(const std::filesystem::path& file, FileStamp* stamp);

// The stamp of an existing regular file, from its metadata alone: the file is not opened, so
// whether it can be read is left to whoever opens it next. The failures for no name, no file,
// a folder and another kind of file are CheckReadableFile's.
BmmError StampOf(const std::filesystem::path& file, FileStamp* stamp);

}  // namespace minihost::bmm

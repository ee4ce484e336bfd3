/*
 * Turns what the file system answers into a status and a stamp: StampOf fills the stamp only once
 * type, size and time have been read, and CheckReadableFile adds a trial open, clearing the stamp
 * again if that fails.
 */
#include "minihost/bmm/file_checks.h"

#include <fstream>
#include <system_error>

namespace minihost::bmm {

BmmError MissingFileError(const std::string& file) {
  return FileError(kBmmNoFile, file, kFileNotFound);
}

BmmError StampOf(const std::filesystem::path& file, FileStamp* stamp) {
  namespace fs = std::filesystem;
  *stamp = {};
  if (file.empty()) return {kBmmNoFile, "no file name given"};
  std::error_code error;
  fs::file_status status = fs::status(file, error);
  auto fail = [&file](BitmapStatus code, const std::string& reason) {
    return FileError(code, file.string(), reason);
  };
  // Tested before error, because a missing file can set error too and would then be reported as
  // unreadable.
  if (status.type() == fs::file_type::not_found) return MissingFileError(file.string());
  if (error) return fail(kBmmUnreadable, error.message());
  if (status.type() == fs::file_type::directory) {
    return fail(kBmmUnreadable, "is a folder, not a file");
  }
  if (status.type() != fs::file_type::regular) return fail(kBmmUnreadable, "is not a regular file");
  // The file can vanish after the status call, so the size and time queries each check for failure
  // again.
  uintmax_t bytes = fs::file_size(file, error);
  if (error) return fail(kBmmUnreadable, error.message());
  fs::file_time_type modified = fs::last_write_time(file, error);
  if (error) return fail(kBmmUnreadable, error.message());
  *stamp = {static_cast<int64_t>(bytes), modified};
  return BmmError::Ok();
}

BmmError CheckReadableFile(const std::filesystem::path& file, FileStamp* stamp) {
  if (BmmError error = StampOf(file, stamp); error.Failed()) return error;
  if (!std::ifstream(file, std::ios::binary)) {
    *stamp = {};
    return FileError(kBmmUnreadable, file.string(), "cannot be opened for reading");
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm

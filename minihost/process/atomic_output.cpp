// The half of an atomic output that every platform shares: the target's name split into its
// folder and file, the failure text and the whole-file write. Each platform's file creates,
// writes, commits and removes the temporary file its own way.
#include "minihost/process/atomic_output.h"

#include <cerrno>
#include <filesystem>

namespace minihost {

AtomicOutput::~AtomicOutput() { Abandon(); }

bool AtomicOutput::Fail(const std::string& reason, std::string* error) {
  Abandon();
  if (error) *error = "cannot write " + target + ": " + reason;
  return false;
}

bool AtomicOutput::StartFor(const std::string& path, std::string* error) {
  Abandon();
  InstallOutputCleanup();
  target = path;
  std::filesystem::path split(path);
  folder = split.has_parent_path() ? split.parent_path().string() : std::string(".");
  name = split.filename().string();
  if (name.empty()) {
    if (error) *error = "cannot write " + target + ": it names a folder, not a file";
    return false;
  }
  return true;
}

bool AtomicOutput::Write(const void* bytes, size_t count, std::string* error) {
  if (fd < 0) return Fail("the file is not open", error);
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    const long long written = WriteSome(fd, next, count);
    if (written < 0) return Fail(ErrnoReason(errno), error);
    // A write that stores nothing and names no error would repeat for ever.
    if (written == 0) return Fail(ErrnoReason(ENOSPC), error);
    next += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

bool WriteFileAtomically(const std::string& target, const void* bytes, size_t count,
                         std::string* error) {
  AtomicOutput output;
  return output.Open(target, error) && output.Write(bytes, count, error) &&
         output.Commit(error);
}

}  // namespace minihost

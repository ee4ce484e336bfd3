// A small file system of its own for one test: a tmpfs mounted on a temporary folder, to see
// what a command does when the disk fills up or refuses writes. Mounting needs root (tests and
// CI run as root); where it is refused, Mounted() is false and Reason() says why, for the test
// to skip with.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/temp_dir.h"

namespace testing_support {

class SmallDisk {
 public:
  enum class Access { kWritable, kReadOnly };
  // Mounts a tmpfs of bytes bytes (rounded up to whole pages by the kernel).
  explicit SmallDisk(size_t bytes, Access access = Access::kWritable);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted; }
  const std::string& Reason() const { return reason; }
  const std::filesystem::path& Path() const { return folder.Path(); }
  std::string File(const std::string& name) const { return folder.File(name); }
  // Writes a file named name until the disk is full, so that the next write fails.
  void Fill(const std::string& name);

 private:
  TempDir folder;
  bool mounted = false;
  std::string reason;
};

}  // namespace testing_support

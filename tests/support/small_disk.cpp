/*
 * Mounts a tmpfs over a temporary folder for the lifetime of an object, keeps the reason if that
 * fails, and can fill it up.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testing_support {

SmallDisk::SmallDisk(size_t bytes, Access access) {
  const std::string options = "size=" + std::to_string(bytes);
  const unsigned long flags = access == Access::kReadOnly ? MS_RDONLY : 0;
  if (mount("tmpfs", folder.Path().c_str(), "tmpfs", flags, options.c_str()) == 0) {
    mounted = true;
  } else {
    reason = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // This runs before the folder member is destroyed, so the mount is detached first. MNT_DETACH
  // works even while files there are open.
  if (mounted) umount2(folder.Path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill(const std::string& name) {
  int fd = open(File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // The last part of a page, byte by byte, so that not even a small write fits.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

}  // namespace testing_support

#include "minihost/process/temporary_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace minihost {

namespace {

constexpr char kStart[] = ".mh-";
constexpr char kEnd[] = ".tmp";
constexpr size_t kRandomBytes = 12;
// Host names are at most 64 bytes; a longer one is cut, and its characters kept to those a
// file name of any system takes.
constexpr size_t kMaxHostChars = 64;

std::string HostPart() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "host");
  std::string part;
  for (const char* c = host; *c != '\0' && part.size() < kMaxHostChars; ++c) {
    const bool kept = std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.';
    part += kept ? *c : '_';
  }
  return part;
}

// The inode number of this process's process-id namespace ("pid:[4026531836]"); "0" where the
// system does not show it.
std::string NamespacePart() {
  char link[64] = {};
  const ssize_t length = readlink("/proc/self/ns/pid", link, sizeof link - 1);
  std::string digits;
  for (ssize_t i = 0; i < length; ++i) {
    if (std::isdigit(static_cast<unsigned char>(link[i]))) digits += link[i];
  }
  return digits.empty() ? std::string("0") : digits;
}

// Random bytes from the kernel; where it gives none, a mix of the clock, the process id and a
// count, which the exclusive creation of the file still keeps from reusing a name.
void FillRandom(unsigned char* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled == count) return;
  static std::atomic<uint64_t> fallbacks{0};
  uint64_t mix = static_cast<uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(getpid()) << 32) ^ (fallbacks++ * 0x9E3779B97F4A7C15ull);
  for (size_t i = filled; i < count; ++i) {
    mix ^= mix >> 33;
    mix *= 0xFF51AFD7ED558CCDull;
    mix ^= mix >> 29;
    bytes[i] = static_cast<unsigned char>(mix);
  }
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// The process id of a temporary name of this host and namespace; 0 for any other name.
long MakerOf(const std::string& name, const std::string& hostAndNamespace) {
  if (name.rfind(hostAndNamespace, 0) != 0 || !EndsWith(name, kEnd)) return 0;
  const size_t restSize = name.size() - hostAndNamespace.size() - std::strlen(kEnd);
  const std::string rest = name.substr(hostAndNamespace.size(), restSize);
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 10) return 0;
  long pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  const std::string random = rest.substr(dash + 1);
  if (random.size() != 2 * kRandomBytes) return 0;
  for (char c : random) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  }
  return pid;
}

bool IsGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryNamePrefix(long pid) {
  return kStart + HostPart() + "-" + NamespacePart() + "-" + std::to_string(pid) + "-";
}

std::string NewTemporaryName() {
  unsigned char random[kRandomBytes];
  FillRandom(random, sizeof random);
  char hex[2 * kRandomBytes + 1] = {};
  for (size_t i = 0; i < kRandomBytes; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
  return TemporaryNamePrefix(static_cast<long>(getpid())) + hex + kEnd;
}

void RemoveStaleTemporaries(int folderFd) {
  const int listing = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* folder = fdopendir(listing);
  if (folder == nullptr) {
    close(listing);
    return;
  }
  const std::string hostAndNamespace = kStart + HostPart() + "-" + NamespacePart() + "-";
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    const long maker = MakerOf(name, hostAndNamespace);
    if (maker == 0 || maker == static_cast<long>(getpid()) || !IsGone(maker)) continue;
    struct stat status {};
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    unlinkat(folderFd, name.c_str(), 0);
  }
  closedir(folder);
}

}  // namespace minihost

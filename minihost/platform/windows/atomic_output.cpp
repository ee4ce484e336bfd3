// Output files that appear at their name only complete, on Windows: the bytes go to a
// temporary file in the target's folder, flushed to the disk and moved over the target with
// MoveFileEx only when every write succeeded. Ctrl+C, Ctrl+Break and closing the console remove
// the temporary files in flight before the process ends.
#define _CRT_RAND_S  // rand_s: the system's random numbers
#include <stdlib.h>

#include "minihost/process/atomic_output.h"

#include "minihost/platform/windows/system_message.h"
#include "minihost/process/letter_case.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace minihost {

namespace {

std::atomic<unsigned long long> nextTempNumber{0};
// Names are random: a name taken already is all but impossible, and a few tries settle it.
constexpr int kNameAttempts = 16;
constexpr int kRandomWords = 3;  // 96 random bits

// The temporary files in flight, for the console handler, which runs on a thread of its own.
struct InFlight {
  std::mutex mutex;
  std::set<std::string> paths;
};

InFlight& Files() {
  static InFlight files;
  return files;
}

BOOL WINAPI RemoveTemporaryFiles(DWORD) {
  std::lock_guard lock(Files().mutex);
  for (const std::string& path : Files().paths) DeleteFileA(path.c_str());
  Files().paths.clear();
  return FALSE;  // the process ends as it would have without us
}

// The computer's name, kept to the characters any file name takes.
std::string HostPart() {
  char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof host;
  if (!GetComputerNameA(host, &size) || host[0] == '\0') return "host";
  std::string part;
  for (const char* c = host; *c != '\0'; ++c) {
    const bool kept = std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.';
    part += kept ? *c : '_';
  }
  return part;
}

// ".mh-HOST-0-PID-RANDOM.tmp", as on Linux (Windows has no process-id namespaces: 0). A count
// and the clock stand in for random words the system does not give.
std::string TemporaryName() {
  char hex[8 * kRandomWords + 1] = {};
  for (int i = 0; i < kRandomWords; ++i) {
    unsigned int word = 0;
    if (rand_s(&word) != 0) {
      word = static_cast<unsigned int>(GetTickCount64() ^ (nextTempNumber++ * 2654435761u));
    }
    std::snprintf(hex + 8 * i, 9, "%08x", word);
  }
  return ".mh-" + HostPart() + "-0-" + std::to_string(GetCurrentProcessId()) + "-" + hex +
         ".tmp";
}

std::string SystemReason(DWORD code) { return LowerFirstLetter(SystemMessage(code)); }

}  // namespace

void InstallOutputCleanup() {
  static std::once_flag once;
  std::call_once(once, [] { SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE); });
}

std::string AtomicOutput::TemporaryPath() const { return folder + "/" + tempName; }

std::string ErrnoReason(int error) {
  std::string reason = std::strerror(error);  // the CRT's table: the same text on every thread
  return LowerFirstLetter(reason);
}

bool MakeParentFolders(const std::string& target, std::string* error) {
  std::filesystem::path parent = std::filesystem::path(target).parent_path();
  if (parent.empty()) return true;
  std::error_code failure;
  std::filesystem::create_directories(parent, failure);
  if (!failure) return true;
  if (error) *error = "cannot make the folder " + parent.string() + ": " + failure.message();
  return false;
}

bool AtomicOutput::Open(const std::string& path, std::string* error) {
  if (!StartFor(path, error)) return false;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tempName = TemporaryName();
    fd = _open(TemporaryPath().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
               _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno != EEXIST) return Fail(ErrnoReason(errno), error);
  }
  if (fd < 0) return Fail("every temporary name tried was taken", error);
  // Only a file this output created is ever removed.
  created = true;
  {
    std::lock_guard lock(Files().mutex);
    Files().paths.insert(TemporaryPath());
  }
  slot = 0;  // registered among the files in flight
  return true;
}

long long WriteSome(int fd, const void* bytes, size_t count) {
  // _write takes an unsigned int count: large buffers go in pieces.
  const unsigned piece = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
  return _write(fd, bytes, piece);
}

bool AtomicOutput::Commit(std::string* error) {
  if (fd < 0) return Fail("the file is not open", error);
  // The bytes reach the disk before the name does.
  if (_commit(fd) != 0) return Fail(ErrnoReason(errno), error);
  int closing = _close(fd);
  fd = -1;
  if (closing != 0) return Fail(ErrnoReason(errno), error);
  const std::string final = folder + "/" + name;
  if (!MoveFileExA(TemporaryPath().c_str(), final.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Fail(SystemReason(GetLastError()), error);
  }
  {
    std::lock_guard lock(Files().mutex);
    Files().paths.erase(TemporaryPath());
  }
  slot = -1;
  created = false;
  return true;
}

void AtomicOutput::Abandon() {
  if (fd >= 0) {
    _close(fd);
    fd = -1;
  }
  if (created) {
    DeleteFileA(TemporaryPath().c_str());
    std::lock_guard lock(Files().mutex);
    Files().paths.erase(TemporaryPath());
    slot = -1;
    created = false;
  }
}

}  // namespace minihost

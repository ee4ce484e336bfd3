#include "minihost/core/atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace minihost {

namespace {

// The temporary files in flight, where a signal handler can read them without taking a lock or
// allocating: a fixed table of slots, each claimed with a compare-and-swap.
constexpr int kSlots = 1024;
constexpr size_t kTempNameSize = 48;
constexpr int kSlotFree = 0;
constexpr int kSlotFilling = 1;
constexpr int kSlotInUse = 2;

struct Slot {
  std::atomic<int> state{kSlotFree};
  int folderFd = -1;
  char name[kTempNameSize] = {};
};

Slot slots[kSlots];
std::atomic<unsigned long long> nextTempNumber{0};

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[sizeof kCleanedSignals / sizeof kCleanedSignals[0]];

void RemoveTemporaryFiles(int signalNumber) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kSlotInUse) {
      unlinkat(slot.folderFd, slot.name, 0);
    }
  }
  // The signal goes on as it would have without us: the earlier action is put back and the
  // signal raised again; it is delivered when this handler returns.
  for (size_t i = 0; i < sizeof kCleanedSignals / sizeof kCleanedSignals[0]; ++i) {
    if (kCleanedSignals[i] == signalNumber) sigaction(signalNumber, &previousActions[i], nullptr);
  }
  raise(signalNumber);
}

void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < sizeof kCleanedSignals / sizeof kCleanedSignals[0]; ++i) {
      struct sigaction action {};
      action.sa_handler = RemoveTemporaryFiles;
      sigemptyset(&action.sa_mask);
      if (sigaction(kCleanedSignals[i], nullptr, &previousActions[i]) != 0) continue;
      // A signal the process ignores stays ignored.
      if (previousActions[i].sa_handler == SIG_IGN) continue;
      sigaction(kCleanedSignals[i], &action, nullptr);
    }
  });
}

int ClaimSlot(int folderFd, const std::string& name) {
  for (int i = 0; i < kSlots; ++i) {
    int expected = kSlotFree;
    if (!slots[i].state.compare_exchange_strong(expected, kSlotFilling)) continue;
    slots[i].folderFd = folderFd;
    std::snprintf(slots[i].name, kTempNameSize, "%s", name.c_str());
    slots[i].state.store(kSlotInUse, std::memory_order_release);
    return i;
  }
  return -1;
}

void ReleaseSlot(int slot) {
  if (slot >= 0) slots[slot].state.store(kSlotFree, std::memory_order_release);
}

std::string TemporaryName() {
  return ".mh-" + std::to_string(getpid()) + "-" + std::to_string(nextTempNumber++) + ".tmp";
}

}  // namespace

bool MakeParentFolders(const std::string& target, std::string* error) {
  std::filesystem::path parent = std::filesystem::path(target).parent_path();
  if (parent.empty()) return true;
  std::error_code failure;
  std::filesystem::create_directories(parent, failure);
  if (!failure) return true;
  if (error) {
    *error = "cannot make the folder " + parent.string() + ": " + ErrnoReason(failure.value());
  }
  return false;
}

AtomicOutput::~AtomicOutput() { Abandon(); }

bool AtomicOutput::Fail(const std::string& reason, std::string* error) {
  Abandon();
  if (error) *error = "cannot write " + target + ": " + reason;
  return false;
}

bool AtomicOutput::Open(const std::string& path, std::string* error) {
  Abandon();
  InstallSignalCleanup();
  target = path;
  std::filesystem::path split(path);
  folder = split.has_parent_path() ? split.parent_path().string() : std::string(".");
  name = split.filename().string();
  if (name.empty()) {
    if (error) *error = "cannot write " + target + ": it names a folder, not a file";
    return false;
  }
  folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return Fail(ErrnoReason(errno), error);
  tempName = TemporaryName();
  slot = ClaimSlot(folderFd, tempName);
  if (slot < 0) return Fail("too many files are being written at once", error);
  fd = openat(folderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(ErrnoReason(errno), error);
  return true;
}

bool AtomicOutput::Write(const void* bytes, size_t count, std::string* error) {
  if (fd < 0) return Fail("the file is not open", error);
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    ssize_t written = write(fd, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail(ErrnoReason(errno), error);
    // A write that stores nothing and names no error would repeat for ever.
    if (written == 0) return Fail(ErrnoReason(ENOSPC), error);
    next += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicOutput::Commit(std::string* error) {
  if (fd < 0) return Fail("the file is not open", error);
  // The bytes reach the disk before the name does, so a crash cannot leave a named empty file.
  if (fsync(fd) != 0 && errno != EINVAL) return Fail(ErrnoReason(errno), error);
  int closing = close(fd);
  fd = -1;
  if (closing != 0) return Fail(ErrnoReason(errno), error);
  if (renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0) {
    return Fail(ErrnoReason(errno), error);
  }
  fsync(folderFd);  // the new name on the disk; a folder that cannot sync keeps it in memory
  ReleaseSlot(slot);
  slot = -1;
  close(folderFd);
  folderFd = -1;
  return true;
}

void AtomicOutput::Abandon() {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
  if (slot >= 0) {
    unlinkat(folderFd, tempName.c_str(), 0);
    ReleaseSlot(slot);
    slot = -1;
  }
  if (folderFd >= 0) {
    close(folderFd);
    folderFd = -1;
  }
}

bool WriteFileAtomically(const std::string& target, const void* bytes, size_t count,
                         std::string* error) {
  AtomicOutput output;
  return output.Open(target, error) && output.Write(bytes, count, error) &&
         output.Commit(error);
}

}  // namespace minihost

#include "minihost/process/atomic_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "minihost/process/temporary_name.h"

namespace minihost {

namespace {

// The temporary files in flight, where a signal handler can read them without taking a lock or
// allocating: a fixed table of slots, each claimed with a compare-and-swap. A slot is reserved
// while its file is being created and is removable only once the file is this process's own.
constexpr int kSlots = 1024;
constexpr size_t kTempNameSize = 160;
constexpr int kSlotFree = 0;
constexpr int kSlotFilling = 1;
constexpr int kSlotInUse = 2;
// Names are random: a name taken already is all but impossible, and a few tries settle it.
constexpr int kNameAttempts = 16;

struct Slot {
  std::atomic<int> state{kSlotFree};
  int folderFd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  char name[kTempNameSize] = {};
};

Slot slots[kSlots];

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool SameFile(const struct stat& status, dev_t device, ino_t inode) {
  return status.st_dev == device && status.st_ino == inode;
}

// Removes name from the folder when it is still the file of that identity (all of it safe in
// a signal handler).
void RemoveOwnFile(int folderFd, const char* name, dev_t device, ino_t inode) {
  struct stat status {};
  if (fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(status, device, inode)) {
    unlinkat(folderFd, name, 0);
  }
}

void WriteAll(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// Set by the signal handler before it looks at the slots: a thread that reserves a slot after
// this creates no file, so none appears after the handler's sweep.
std::atomic<bool> stopping{false};
// How long the handler waits for files that other threads are creating at that moment.
constexpr int kFillingWaitMilliseconds = 2000;

bool AnySlotFilling() {
  for (const Slot& slot : slots) {
    if (slot.state.load() == kSlotFilling) return true;
  }
  return false;
}

// The files being written are removed, one line says why the command stopped, and the process
// ends with the status of an error the user can act on. A file another thread is creating is
// waited for (its thread blocks these signals meanwhile, so it is not this one), so that it is
// removed too rather than left behind.
void StopOnSignal(int signalNumber) {
  stopping.store(true);
  const struct timespec millisecond {0, 1000000};
  for (int waited = 0; waited < kFillingWaitMilliseconds && AnySlotFilling(); ++waited) {
    nanosleep(&millisecond, nullptr);
  }
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kSlotInUse) {
      RemoveOwnFile(slot.folderFd, slot.name, slot.device, slot.inode);
    }
  }
  WriteAll("minihost: stopped by ");
  WriteAll(SignalName(signalNumber));
  WriteAll("; the files being written were removed\n");
  _exit(1);
}

// Folders whose stale temporary files this process removed already: once per folder is enough,
// and a render of many frames must not list its folder for each.
class SweptFolders {
 public:
  bool FirstVisit(int folderFd) {
    struct stat status {};
    if (fstat(folderFd, &status) != 0) return false;
    std::lock_guard lock(mutex);
    return seen.insert({status.st_dev, status.st_ino}).second;
  }

 private:
  std::mutex mutex;
  std::set<std::pair<dev_t, ino_t>> seen;
};

SweptFolders& Swept() {
  static SweptFolders swept;
  return swept;
}

// Blocks the signals the handler stops on, on this thread, while it lives: between creating a
// temporary file and registering it the handler must not run here.
class CleanedSignalsBlocked {
 public:
  CleanedSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : kCleanedSignals) sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  }
  ~CleanedSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  CleanedSignalsBlocked(const CleanedSignalsBlocked&) = delete;
  CleanedSignalsBlocked& operator=(const CleanedSignalsBlocked&) = delete;

 private:
  sigset_t previous;
};

int ReserveSlot() {
  for (int i = 0; i < kSlots; ++i) {
    int expected = kSlotFree;
    if (slots[i].state.compare_exchange_strong(expected, kSlotFilling)) {
      if (stopping.load()) {
        // The handler has begun and ends the process: no new file may appear meanwhile.
        slots[i].state.store(kSlotFree);
        for (;;) pause();
      }
      return i;
    }
  }
  return -1;
}

// The file is this process's own from now on: the signal handler may remove it.
void FillSlot(int slot, int folderFd, const std::string& name, dev_t device, ino_t inode) {
  slots[slot].folderFd = folderFd;
  slots[slot].device = device;
  slots[slot].inode = inode;
  std::snprintf(slots[slot].name, kTempNameSize, "%s", name.c_str());
  slots[slot].state.store(kSlotInUse, std::memory_order_release);
}

void ReleaseSlot(int slot) {
  if (slot >= 0) slots[slot].state.store(kSlotFree, std::memory_order_release);
}

}  // namespace

void InstallOutputCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signalNumber : kCleanedSignals) {
      struct sigaction previous {};
      if (sigaction(signalNumber, nullptr, &previous) != 0) continue;
      // A signal the process ignores stays ignored (nohup).
      if (previous.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = StopOnSignal;
      sigemptyset(&action.sa_mask);
      for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
      sigaction(signalNumber, &action, nullptr);
    }
    // A write past the file-size limit then fails with EFBIG, which the writer reports.
    signal(SIGXFSZ, SIG_IGN);
  });
}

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

std::string AtomicOutput::TemporaryPath() const {
  return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
}

bool AtomicOutput::Open(const std::string& path, std::string* error) {
  if (!StartFor(path, error)) return false;
  folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return Fail(ErrnoReason(errno), error);
  if (Swept().FirstVisit(folderFd)) RemoveStaleTemporaries(folderFd);
  const CleanedSignalsBlocked creating;
  slot = ReserveSlot();
  if (slot < 0) return Fail("too many files are being written at once", error);
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tempName = NewTemporaryName();
    // O_EXCL with O_CREAT creates a new file or fails; it never opens what a link points to.
    fd = openat(folderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    if (fd < 0 && errno != EEXIST) return Fail(ErrnoReason(errno), error);
  }
  if (fd < 0) return Fail("every temporary name tried was taken", error);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int reason = errno;
    unlinkat(folderFd, tempName.c_str(), 0);
    return Fail(ErrnoReason(reason), error);
  }
  created = true;
  device = status.st_dev;
  inode = status.st_ino;
  FillSlot(slot, folderFd, tempName, status.st_dev, status.st_ino);
  return true;
}

long long WriteSome(int fd, const void* bytes, size_t count) {
  for (;;) {
    const ssize_t written = write(fd, bytes, count);
    if (written >= 0 || errno != EINTR) return written;
  }
}

bool AtomicOutput::Commit(std::string* error) {
  if (fd < 0) return Fail("the file is not open", error);
  // The bytes reach the disk before the name does, so a crash cannot leave a named empty file.
  if (fsync(fd) != 0 && errno != EINVAL) return Fail(ErrnoReason(errno), error);
  int closing = close(fd);
  fd = -1;
  if (closing != 0) return Fail(ErrnoReason(errno), error);
  // What is renamed must be the file written: a file or link put under the temporary name in
  // a shared folder would otherwise land at the target's name in its place.
  struct stat named {};
  if (fstatat(folderFd, tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(named, static_cast<dev_t>(device), static_cast<ino_t>(inode))) {
    return Fail("its temporary file " + folder + "/" + tempName +
                    " was replaced by another file while it was written; nothing was renamed",
                error);
  }
  if (renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0) {
    return Fail(ErrnoReason(errno), error);
  }
  fsync(folderFd);  // the new name on the disk; a folder that cannot sync keeps it in memory
  ReleaseSlot(slot);
  slot = -1;
  created = false;
  struct stat landed {};
  const bool ours = fstatat(folderFd, name.c_str(), &landed, AT_SYMLINK_NOFOLLOW) == 0 &&
                    SameFile(landed, static_cast<dev_t>(device), static_cast<ino_t>(inode));
  close(folderFd);
  folderFd = -1;
  if (!ours) {
    return Fail("another file was put under its name as it was renamed into place", error);
  }
  return true;
}

void AtomicOutput::Abandon() {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
  if (created) {
    RemoveOwnFile(folderFd, tempName.c_str(), static_cast<dev_t>(device),
                  static_cast<ino_t>(inode));
    created = false;
  }
  ReleaseSlot(slot);
  slot = -1;
  if (folderFd >= 0) {
    close(folderFd);
    folderFd = -1;
  }
}

}  // namespace minihost

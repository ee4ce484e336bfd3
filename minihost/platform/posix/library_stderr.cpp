#include "minihost/process/library_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace minihost {

namespace {

// Guards the capture's state only, never a library's work: captures on several threads (the
// frames decoded ahead) overlap instead of waiting for each other, sharing one memory file.
std::mutex& CaptureLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by CaptureLock: how many captures are alive, on every thread.
int depth = 0;
int savedStderr = -1;
int memoryFile = -1;
std::string lastCaptured;

std::string ReadAll(int fd) {
  std::string text;
  if (lseek(fd, 0, SEEK_SET) != 0) return text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

}  // namespace

LibraryStderrCapture::LibraryStderrCapture() {
  std::lock_guard<std::mutex> hold(CaptureLock());
  if (depth++ > 0) return;
  std::fflush(stderr);
  memoryFile = memfd_create("minihost-library-stderr", MFD_CLOEXEC);
  // Appending, so that threads writing at once each add their text instead of overwriting
  // another's at a shared offset.
  if (memoryFile >= 0) fcntl(memoryFile, F_SETFL, O_APPEND);
  savedStderr = memoryFile >= 0 ? dup(STDERR_FILENO) : -1;
  if (savedStderr < 0 || dup2(memoryFile, STDERR_FILENO) < 0) {
    // Without a place to keep it, the libraries' output goes where it always went.
    if (savedStderr >= 0) close(savedStderr);
    if (memoryFile >= 0) close(memoryFile);
    savedStderr = memoryFile = -1;
  }
}

LibraryStderrCapture::~LibraryStderrCapture() {
  std::lock_guard<std::mutex> hold(CaptureLock());
  if (--depth == 0 && savedStderr >= 0) {
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    lastCaptured = ReadAll(memoryFile);
    close(memoryFile);
    savedStderr = memoryFile = -1;
  }
}

std::string LibraryStderrCapture::LastCaptured() {
  std::lock_guard<std::mutex> hold(CaptureLock());
  return lastCaptured;
}

}  // namespace minihost

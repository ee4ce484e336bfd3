// Output files that appear at their name only complete. The bytes go to a temporary file in the
// target's own folder, under a name of its own (temporary_name.h: short, so that any valid
// target name still works; random, so that no other process picks it); the file is flushed to
// the disk and renamed into place only when every write succeeded, and only when the name still
// holds the file this output created (a file or link put in its place is refused, not renamed).
// On any failure, and when the process is stopped by SIGINT, SIGTERM or SIGHUP, the temporary
// file is removed: a target of that name is then as it was before. Nothing this output did not
// create is ever removed.
//
// Safe to use from several threads at once: every temporary file in flight is registered where
// the signal handler finds it.
#pragma once

#include <cstddef>
#include <string>

#include "minihost/process/errno_reason.h"

namespace minihost {

class AtomicOutput {
 public:
  AtomicOutput() = default;
  // An output not committed is abandoned: its temporary file is removed.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // Creates the temporary file for target (the target's folder must exist). Answers false
  // with *error "cannot write TARGET: REASON".
  bool Open(const std::string& target, std::string* error);
  // Appends count bytes, retrying short writes. Answers false with *error naming the target
  // and the reason; the output is then abandoned.
  bool Write(const void* bytes, size_t count, std::string* error);
  // Flushes the file to the disk, closes it and renames it to the target. Answers false with
  // *error naming the target and the reason; the temporary file is then removed.
  bool Commit(std::string* error);
  // Removes the temporary file now; the target is left as it was.
  void Abandon();

  bool IsOpen() const { return fd >= 0; }
  const std::string& Target() const { return target; }
  // The open temporary file's descriptor, -1 when none is open.
  int Descriptor() const { return fd; }
  // A path that opens the temporary file this output created, for a writer that can only
  // write to a named file: the descriptor's own path (/proc/self/fd/N), which no file put
  // under the temporary name in the folder can redirect.
  std::string TemporaryPath() const;

 private:
  bool Fail(const std::string& reason, std::string* error);
  // Abandons what is open and takes path as the target: its folder and file name. Answers
  // false when path names a folder.
  bool StartFor(const std::string& path, std::string* error);

  std::string target;
  std::string folder;   // the target's folder, "." for a bare name
  std::string name;     // the target's file name
  std::string tempName; // the temporary file's name in that folder
  int folderFd = -1;
  int fd = -1;
  int slot = -1;        // its entry among the files the signal handler removes
  bool created = false; // the temporary file is this output's own
  unsigned long long device = 0, inode = 0;  // the temporary file's identity
};

// Makes SIGINT, SIGTERM and SIGHUP end the process with one line on standard error and exit
// status 1, after removing the temporary files in flight (a signal the process ignores stays
// ignored), and makes a write past the file-size limit fail with its error instead of ending
// the process (SIGXFSZ ignored). Opening an output does this too; a program calls it first so
// that a signal before any output is the same.
void InstallOutputCleanup();

// Writes at most count bytes to the descriptor once (each platform's own call, retried where a
// signal interrupts it): how many it wrote, or -1 with errno set.
long long WriteSome(int fd, const void* bytes, size_t count);

// Writes count bytes to target through an AtomicOutput.
bool WriteFileAtomically(const std::string& target, const void* bytes, size_t count,
                         std::string* error);

// Creates the folders of target's path that are missing. Answers false with *error
// "cannot make the folder DIR: REASON".
bool MakeParentFolders(const std::string& target, std::string* error);

}  // namespace minihost

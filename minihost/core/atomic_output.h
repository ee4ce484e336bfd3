// Output files that appear at their name only complete. The bytes go to a temporary file in the
// target's own folder, under a short name (so that any valid target name still works); the
// file is flushed to the disk and renamed into place only when every write succeeded. On any
// failure, and when the process is ended by SIGINT or SIGTERM, the temporary file is removed:
// a target of that name is then as it was before.
//
// Safe to use from several threads at once: every temporary file in flight is registered where
// the signal handler finds it.
#pragma once

#include <cstddef>
#include <string>

#include "minihost/core/errno_reason.h"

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
  // The temporary file's path, for a writer that can only write to a named file.
  std::string TemporaryPath() const { return folder + "/" + tempName; }

 private:
  bool Fail(const std::string& reason, std::string* error);

  std::string target;
  std::string folder;   // the target's folder, "." for a bare name
  std::string name;     // the target's file name
  std::string tempName; // the temporary file's name in that folder
  int folderFd = -1;
  int fd = -1;
  int slot = -1;        // its entry among the files the signal handler removes
};

// Writes count bytes to target through an AtomicOutput.
bool WriteFileAtomically(const std::string& target, const void* bytes, size_t count,
                         std::string* error);

// Creates the folders of target's path that are missing. Answers false with *error
// "cannot make the folder DIR: REASON".
bool MakeParentFolders(const std::string& target, std::string* error);

}  // namespace minihost

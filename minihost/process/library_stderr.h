// Keeps what image libraries print straight to the process's standard error (libpng's
// "libpng error: ...", which it prints before it hands the failure back) from reaching the user:
// each command prints one line of its own for a failure, and the library's reason reaches it
// through the library's error text. While a capture is alive, file descriptor 2 points at a
// memory file; when the outermost capture ends it points where it did before.
//
// Captures nest and overlap across threads without waiting for each other (frames decoded
// ahead on worker threads read at the same time): the terminal comes back when the last one
// ends. What any thread writes to standard error meanwhile goes to the memory file as well, so
// messages meant for the user are printed with no image read in flight, or to a copy of the
// terminal's descriptor as the progress bar does.
#pragma once

#include <string>

namespace minihost {

class LibraryStderrCapture {
 public:
  LibraryStderrCapture();
  ~LibraryStderrCapture();
  LibraryStderrCapture(const LibraryStderrCapture&) = delete;
  LibraryStderrCapture& operator=(const LibraryStderrCapture&) = delete;

  // What was written to standard error while this capture was the outermost, once it ended.
  static std::string LastCaptured();
};

}  // namespace minihost

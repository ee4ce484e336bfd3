// What FFmpeg's libraries say when they refuse something. Their failures come back as codes
// ("invalid argument") while the reason ("height not divisible by 4", "MPEG-1/2 does not
// support 2400/1 fps") goes to their log, which is kept off the terminal. A capture on a thread
// keeps the error lines the libraries log on that thread while it lives, so that our one line
// can name the setting that was refused. Lines logged elsewhere, and every line below the
// error level, are dropped as before.
#pragma once

#include <string>
#include <vector>

namespace minihost::bmm {

class LibraryLogCapture {
 public:
  LibraryLogCapture();
  ~LibraryLogCapture();
  LibraryLogCapture(const LibraryLogCapture&) = delete;
  LibraryLogCapture& operator=(const LibraryLogCapture&) = delete;

  // The first error line logged since the capture began, without the library's prefix and
  // trailing space; "" when none was.
  std::string FirstError() const;

  // For the log callback: takes one piece of a line logged at level on this thread.
  void Take(int level, const std::string& text);

 private:
  LibraryLogCapture* outer = nullptr;  // the capture this one hides while it lives
  std::string pending;                 // an error line not yet ended
  std::vector<std::string> errors;
};

}  // namespace minihost::bmm

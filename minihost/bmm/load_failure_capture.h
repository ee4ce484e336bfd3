// The failures of loads and frame moves made on this thread while a capture lives, each as the
// failing call answered it. A map's load-files request answers 1 whatever happened (the
// plug-in keeps the statuses of its own loads), so the renderer holds a capture around a
// field's load and update and reads what failed there: the file and the reason, from the
// failing call itself rather than from whatever failed last anywhere in the process. Captures
// nest; every capture alive on the thread sees each failure.
#pragma once

#include <string>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

class LoadFailureCapture {
 public:
  LoadFailureCapture();
  ~LoadFailureCapture();
  LoadFailureCapture(const LoadFailureCapture&) = delete;
  LoadFailureCapture& operator=(const LoadFailureCapture&) = delete;

  // Whether a load or a frame move failed on this thread since the capture began.
  bool Failed() const { return failed; }
  // The latest such failure's text: the file and the reason; "" when none failed.
  const std::string& Error() const { return latest; }

  // Hands a failure to the captures alive on this thread (the bitmap manager does, for each
  // failure it reports).
  static void Note(const BmmError& error);

 private:
  LoadFailureCapture* outer;
  bool failed = false;
  std::string latest;
};

}  // namespace minihost::bmm

// A failure of the bitmap manager: its status and the text shown for it (the file and the
// reason).
#pragma once

#include <string>

#include "host/bitmap.h"

namespace minihost::bmm {

struct BmmError {
  BitmapStatus status = kBmmOk;
  std::string text;

  bool Failed() const { return status != kBmmOk; }
  static BmmError Ok() { return {}; }
};

// A failure about file: "FILE: REASON".
BmmError FileError(BitmapStatus status, const std::string& file, const std::string& reason);

}  // namespace minihost::bmm

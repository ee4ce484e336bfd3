// A failure of the bitmap manager: its status and the text shown for it (the file and the
// reason).
#pragma once

#include <cstdint>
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

// The text of a failure to read frame of a sequence (a movie, an image list) from its reader's
// text, the frame and the sequence named once each: "frame 20 of FILE: REASON". A reader that
// named the sequence's own file (a movie: "FILE: frame 20 cannot be decoded") is not named
// again; one that named another file (an image of a list) keeps it after the sequence.
std::string FrameErrorText(int64_t frame, const std::string& sequence, const std::string& text);

}  // namespace minihost::bmm

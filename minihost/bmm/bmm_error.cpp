/*
 * Builds the texts of bitmap failures, joining a file or a frame of a sequence to its reason and
 * cutting a repeated opening from the reader's text.
 */
#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

BmmError FileError(BitmapStatus status, const std::string& file, const std::string& reason) {
  return {status, file + ": " + reason};
}

std::string FrameErrorText(int64_t frame, const std::string& sequence, const std::string& text) {
  const std::string ownName = sequence + ": ";
  const std::string frameWords = "frame " + std::to_string(frame);
  if (text.rfind(ownName, 0) != 0) return frameWords + " of " + ownName + text;
  // The blank after the number below keeps frame 2 from matching "frame 20".
  std::string reason = text.substr(ownName.size());
  // The reader's own "frame N " goes: the line starts with it.
  if (reason.rfind(frameWords + " ", 0) == 0) reason = reason.substr(frameWords.size() + 1);
  return frameWords + " of " + ownName + reason;
}

}  // namespace minihost::bmm

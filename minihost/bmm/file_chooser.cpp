/*
 * Keeps one process-wide chooser, empty until set, and runs it on behalf of callers.
 */
#include "minihost/bmm/file_chooser.h"

#include <utility>

namespace minihost::bmm {
namespace {

FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

}  // namespace

FileChooser SetFileChooser(FileChooser chooser) {
  return std::exchange(Chooser(), std::move(chooser));
}

bool ChooseFile(BitmapInfo* info, const char* title) {
  if (info == nullptr || !Chooser()) return false;
  // The chooser may change its argument before cancelling, so it gets a copy.
  BitmapInfo chosen = *info;
  if (!Chooser()(chosen, title != nullptr ? title : "")) return false;
  *info = chosen;
  return true;
}

}  // namespace minihost::bmm

// The file chooser behind BitmapManager::SelectFileInputEx. The host program, or a test, sets a
// function that plays the user's part: it gets a copy of the image description and the dialog's
// title, names the chosen file in the description (SetName) and answers true, or answers false
// for a cancelled dialog. Without a chooser every selection is cancelled.
#pragma once

#include <functional>

#include "host/bitmap.h"

namespace minihost::bmm {

using FileChooser = std::function<bool(BitmapInfo& info, const char* title)>;

// Sets the chooser and answers the one set before.
FileChooser SetFileChooser(FileChooser chooser);

// Runs the chooser: on a choice the chosen description is copied into *info and the answer is
// true; on a cancel (or without a chooser) *info is left as it was.
bool ChooseFile(BitmapInfo* info, const char* title);

}  // namespace minihost::bmm

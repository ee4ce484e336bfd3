// The bitmap manager's own error display. The host program decides what showing an error means
// by setting a printer; tests set one to see what was shown. Without one, errors go to standard
// error as one line each. Silent mode (BitmapManager::SetSilentMode) shows nothing at all.
#pragma once

#include <functional>
#include <string>

namespace minihost::bmm {

using BitmapErrorPrinter = std::function<void(const std::string& text)>;

// Sets the printer and answers the one set before; an empty printer shows nothing.
BitmapErrorPrinter SetBitmapErrorPrinter(BitmapErrorPrinter printer);

// Shows text through the printer.
void ShowBitmapError(const std::string& text);

}  // namespace minihost::bmm

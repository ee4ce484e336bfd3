// How the program's parts fail, in one argument order: the exit status (exit_status.h), then
// the one line that says why, naming the file. A command reports its own failure; the parts it
// calls (the map's opening, the options' checks) hand theirs back for it to report.
#pragma once

#include <string>

#include "minihost/app/command.h"

namespace minihost::app {

// Prints "minihost NAME: TEXT" on standard error and answers status.
int ReportError(const Command& command, int status, const std::string& text);

// Hands a failure back: sets *error to text and *exitStatus to status, each when given, and
// answers Result's empty value (false for a check, null for what was to be made).
template <typename Result = bool>
Result HandBackError(int status, const std::string& text, std::string* error,
                     int* exitStatus = nullptr) {
  if (error != nullptr) *error = text;
  if (exitStatus != nullptr) *exitStatus = status;
  return Result{};
}

}  // namespace minihost::app

// The program's exit status, which scripts rely on.
#pragma once

namespace minihost::app {

constexpr int kExitOk = 0;
// An error the user can fix: a bad option, a missing or unreadable file.
constexpr int kExitUserError = 1;
// An internal failure.
constexpr int kExitInternalError = 2;

}  // namespace minihost::app

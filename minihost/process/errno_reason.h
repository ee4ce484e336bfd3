// System error numbers as the end of one line of ours.
#pragma once

#include <string>

namespace minihost {

// The reason for an errno value as a line of ours words it: "no space left on device".
std::string ErrnoReason(int error);

}  // namespace minihost

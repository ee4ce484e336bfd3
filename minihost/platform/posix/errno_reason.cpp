#include "minihost/process/errno_reason.h"

#include <cctype>
#include <cstring>

namespace minihost {

std::string ErrnoReason(int error) {
  char buffer[256];
  // The GNU strerror_r answers a text that another thread's call does not change.
  std::string reason = strerror_r(error, buffer, sizeof buffer);
  // "No space left on device" reads as part of our line; an abbreviation keeps its capitals.
  if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
      std::islower(static_cast<unsigned char>(reason[1]))) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

}  // namespace minihost

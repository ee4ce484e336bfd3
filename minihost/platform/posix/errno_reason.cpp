#include "minihost/process/errno_reason.h"

#include <cstring>

#include "minihost/process/letter_case.h"

namespace minihost {

std::string ErrnoReason(int error) {
  char buffer[256];
  // The GNU strerror_r answers a text that another thread's call does not change.
  std::string reason = strerror_r(error, buffer, sizeof buffer);
  // "No space left on device" reads as part of our line; an abbreviation keeps its capitals.
  return LowerFirstLetter(reason);
}

}  // namespace minihost

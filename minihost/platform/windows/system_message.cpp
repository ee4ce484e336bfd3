/*
 * Asks the system for an error code's text and trims its ending, or falls back to the number.
 */
#include "minihost/platform/windows/system_message.h"

namespace minihost {

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  // "found.\r\n" becomes "found"; text made only of these characters shrinks to length 0 and falls
  // back too.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    text[--length] = 0;
  }
  return length > 0 ? std::string(text) : "error " + std::to_string(code);
}

}  // namespace minihost

/*
 * Puts a name into a message by plain replacement, without interpreting format as printf would.
 */
#include "module/message_text.h"

namespace {

constexpr const char kNamePlaceholder[] = "%s";

}  // namespace

std::string MessageWithName(const char* format, const char* name) {
  std::string message = format != nullptr ? format : kNamePlaceholder;
  const size_t at = message.find(kNamePlaceholder);
  if (at != std::string::npos) {
    // The array's size includes its terminating null, hence the minus 1.
    message.replace(at, sizeof kNamePlaceholder - 1, name != nullptr ? name : "");
  }
  return message;
}

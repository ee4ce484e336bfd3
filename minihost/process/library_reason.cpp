/*
 * Picks the first line that holds text, shortens it, blanks its control characters and then adds
 * the endings.
 */
#include "minihost/process/library_reason.h"

namespace minihost {

std::string LibraryReason(const std::string& text, const std::string& fallback) {
  size_t start = text.find_first_not_of("\r\n ");
  if (start == std::string::npos) return fallback;
  size_t end = text.find_first_of("\r\n", start);
  // Trailing breaks and spaces alone do not count as more lines.
  const bool moreLines =
      end != std::string::npos && text.find_first_not_of("\r\n ", end) != std::string::npos;
  std::string line =
      text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  bool cut = false;
  if (line.size() > kMostReasonBytes) {
    // line[keep] is the first byte dropped: a two-byte character at 199 and 200 moves keep back to
    // 199.
    size_t keep = kMostReasonBytes;
    // Not inside a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    line.resize(keep);
    cut = true;
  }
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // The endings come on top of the limit, up to 214 bytes in all.
  if (cut) line += "...";
  if (moreLines) line += " (and more)";
  return line;
}

}  // namespace minihost

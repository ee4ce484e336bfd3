// A library's error text as the end of one line of ours. Libraries' texts may span many lines
// (a damaged TIFF gives one for each of thousands of strips, 236 KB in all) or hold control
// characters; a line of ours shows one readable line of it.
#pragma once

#include <cstddef>
#include <string>

namespace minihost {

// The longest part of a library's text a line shows, in bytes.
constexpr size_t kMostReasonBytes = 200;

// The first line of text with control characters shown as spaces, cut to kMostReasonBytes
// (not inside a UTF-8 character) and ended with "..." when cut, and with " (and more)" when
// further lines follow; fallback when text holds nothing.
std::string LibraryReason(const std::string& text, const std::string& fallback);

}  // namespace minihost

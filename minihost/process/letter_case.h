// Letter case in the host's texts: file extensions compared without regard to case, names the
// Win32 subset compares as the system does, and the system's and libraries' texts that end a
// line of ours. Only the ASCII letters change case, whatever the process's locale: extensions,
// class names and those texts are ASCII where case matters, and a byte of a UTF-8 character
// must never be changed.
#pragma once

#include <filesystem>
#include <string>

namespace minihost {

// text with every capital ASCII letter made small.
std::string LowerCase(std::string text);

// The extension of path with its dot, in small letters: ".png" for "F0001.PNG"; empty when it
// has none.
std::string LowerExtension(const std::filesystem::path& path);

// Whether a and b are the same text but for the case of ASCII letters.
bool EqualIgnoringCase(const std::string& a, const std::string& b);

// A text as the end of a line of ours: a capital first letter before a small one is made small
// ("No space left on device" reads "no space left on device"), while an abbreviation keeps its
// capitals ("EOF", "I/O error").
std::string LowerFirstLetter(std::string text);

}  // namespace minihost

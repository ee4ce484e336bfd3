/*
 * Changes case by arithmetic on the letters A to Z alone, so the bytes of a multi-byte character
 * pass through unchanged.
 */
#include "minihost/process/letter_case.h"

#include <algorithm>

namespace minihost {

namespace {

constexpr char kCaseOffset = 'a' - 'A';

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
char Small(char c) { return IsCapital(c) ? static_cast<char>(c + kCaseOffset) : c; }

}  // namespace

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Small);
  return text;
}

std::string LowerExtension(const std::filesystem::path& path) {
  return LowerCase(path.extension().string());
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal reads b for as long as a runs.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Small(x) == Small(y);
         });
}

std::string LowerFirstLetter(std::string text) {
  // The size test keeps text[1] in range and leaves a single letter as it is.
  if (text.size() > 1 && IsCapital(text[0]) && IsSmall(text[1])) text[0] = Small(text[0]);
  return text;
}

}  // namespace minihost

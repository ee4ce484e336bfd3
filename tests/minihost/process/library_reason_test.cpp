/*
 * Checks that LibraryReason turns raw, possibly many-line text into one short line: the first line
 * with content, with a note when more follows, or the given fallback when there is none.
 */
#include "minihost/process/library_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace minihost {
namespace {

TEST(LibraryReason, ShowsOneReadableLineOfBoundedLength) {
  std::string strips;
  for (int i = 0; i < 5000; ++i) strips += "Read error on strip " + std::to_string(i) + "\n";
  const std::string longLine(300, 'x');
  // 199 bytes of 'a', then a two-byte character across the cut.
  const std::string acrossTheCut = std::string(199, 'a') + "\xC3\xA9" + "tail";
  struct Case {
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"", "no reason"},
      {"\n \r\n", "no reason"},
      {"cannot open", "cannot open"},
      {"\nfirst\nsecond\n", "first (and more)"},
      {"trailing\n\n", "trailing"},
      {"tab\there\x1b[0m", "tab here [0m"},
      {strips, "Read error on strip 0 (and more)"},
      {longLine, std::string(200, 'x') + "..."},
      {acrossTheCut, std::string(199, 'a') + "..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryReason(c.text, "no reason"), c.line) << c.text.substr(0, 40);
  }
  // The 20 spare bytes leave room for the endings: " (and more)" takes 11 and "..." takes 3.
  EXPECT_LE(LibraryReason(strips + longLine, "").size(), kMostReasonBytes + 20);
}

}  // namespace
}  // namespace minihost

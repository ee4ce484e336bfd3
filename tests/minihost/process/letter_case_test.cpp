/*
 * Checks the helpers that change or ignore the case of ASCII letters in names, file extensions and
 * error reasons, with a table of inputs and expected results for each.
 */
#include "minihost/process/letter_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using minihost::EqualIgnoringCase;
using minihost::LowerCase;
using minihost::LowerExtension;
using minihost::LowerFirstLetter;

TEST(LetterCase, OnlyAsciiCapitalsBecomeSmall) {
  struct Case {
    std::string text;
    std::string lower;
  };
  // Capital and small letters lie 0x20 apart, so a range one too wide would turn '@' (0x40) into
  // '`' (0x60) or '[' (0x5B) into '{' (0x7B).
  const std::vector<Case> cases = {
      {"", ""},
      {"ABCXYZ", "abcxyz"},
      {"already small", "already small"},
      {"@[`{", "@[`{"},  // the neighbours of the letters stay
      {"F0001.PNG", "f0001.png"},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // UTF-8 bytes are never changed
  };
  for (const Case& k : cases) EXPECT_EQ(LowerCase(k.text), k.lower) << k.text;
}

TEST(LetterCase, ExtensionsWithTheirDotInSmallLetters) {
  struct Case {
    std::string path;
    std::string extension;
  };
  // Only the last dot of the file's own name counts: the one in "DIR.D" belongs to a folder, and
  // the one that starts ".hidden" begins no extension.
  const std::vector<Case> cases = {
      {"f0001.PNG", ".png"},     {"clip/Take.MkV", ".mkv"}, {"list.ifl", ".ifl"},
      {"DIR.D/noextension", ""}, {"archive.tar.GZ", ".gz"}, {".hidden", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(LowerExtension(k.path), k.extension) << k.path;
}

TEST(LetterCase, ComparesNamesButForTheCaseOfLetters) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // "[" and "{" differ by the same 0x20 as a capital and its small letter, yet must stay unequal
  // because neither is a letter.
  const std::vector<Case> cases = {
      {"Button", "BUTTON", true}, {"button", "button", true}, {"", "", true},
      {"Button", "Buttons", false}, {"Edit", "Ed1t", false}, {"[", "{", false},
  };
  for (const Case& k : cases) EXPECT_EQ(EqualIgnoringCase(k.a, k.b), k.equal) << k.a << " " << k.b;
}

TEST(LetterCase, AReasonEndsOurLineWithASmallFirstLetterUnlessAnAbbreviation) {
  struct Case {
    std::string reason;
    std::string shown;
  };
  // The second character tells a word from an abbreviation: "No" is followed by a small letter and
  // changes, while "EOF", "I/O" and a lone "A" are not and stay.
  const std::vector<Case> cases = {
      {"No space left on device", "no space left on device"},
      {"EOF", "EOF"},
      {"I/O error", "I/O error"},
      {"already small", "already small"},
      {"A", "A"},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(LowerFirstLetter(k.reason), k.shown) << k.reason;
}

}  // namespace

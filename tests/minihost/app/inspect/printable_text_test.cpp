// Text from files shown on the terminal: printable UTF-8 as it is, any other byte escaped.
#include "minihost/app/inspect/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using minihost::app::PrintableText;

TEST(PrintableText, KeepsPrintableUtf8AndEscapesEveryOtherByte) {
  struct Case {
    std::string bytes, shown;
  };
  for (const Case& c : {
           Case{"clip/f0001.png", "clip/f0001.png"},
           Case{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC"},
           Case{"a\nb\tc\r", "a\\x0Ab\\x09c\\x0D"},
           Case{"\x1B[2J", "\\x1B[2J"},                        // a terminal command
           Case{std::string("a\0b", 3), "a\\x00b"},
           Case{"\x7F", "\\x7F"},
           Case{"\xC2\x9B" "1m", "\\xC2\\x9B1m"},              // C1 control (CSI) in UTF-8
           Case{"\xE9t\xE9", "\\xE9t\\xE9"},                  // Latin-1, not UTF-8
           Case{"\xC0\xAF", "\\xC0\\xAF"},                    // overlong '/'
           Case{"\xED\xA0\x80", "\\xED\\xA0\\x80"},            // a surrogate
           Case{"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},   // past U+10FFFF
           Case{"\xE2\x82", "\\xE2\\x82"},                    // cut short
           Case{"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
       }) {
    EXPECT_EQ(PrintableText(c.bytes), c.shown) << c.shown;
  }
}

}  // namespace

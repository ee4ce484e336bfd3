/*
 * Checks how FramePattern makes a file name for each frame from a printf-like text. Parse accepts
 * a text with exactly one integer conversion, and otherwise gives no pattern and an error that
 * quotes the text; Name then formats a frame number through the parsed pattern.
 */
#include "minihost/render/frame_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace minihost {
namespace {

TEST(FramePattern, NamesFramesThroughItsOneConversion) {
  struct Case {
    const char* pattern;
    int64_t frame;
    const char* name;
  };
  // A doubled percent sign prints one and is not a conversion. The last frame is 2^32, which would
  // come out as 0000 if cut to 32 bits.
  const Case cases[] = {
      {"out/f%04d.png", 7, "out/f0007.png"},
      {"f%d.tif", 12345, "f12345.tif"},
      {"100%%/f%03i.png", 5, "100%/f005.png"},
      {"%x.exr", 255, "ff.exr"},
      {"f%-4d_.png", 3, "f3   _.png"},
      {"%05u.png", 42, "00042.png"},
      {"clip_%04d.png", 4294967296, "clip_4294967296.png"},
  };
  for (const Case& k : cases) {
    std::string error;
    auto pattern = FramePattern::Parse(k.pattern, &error);
    ASSERT_TRUE(pattern.has_value()) << k.pattern << ": " << error;
    EXPECT_EQ(pattern->Name(k.frame), k.name);
  }
}

// Numbers wider than any buffer of a fixed size are formatted whole: cut short, they would give
// frames one name.
TEST(FramePattern, WideConversionsGiveEveryFrameItsOwnName) {
  for (int width : {1, 63, 64, 65, 200, 999}) {
    SCOPED_TRACE(width);
    std::string error;
    auto zeros = FramePattern::Parse("f%0" + std::to_string(width) + "d.png", &error);
    auto spaces = FramePattern::Parse("g%" + std::to_string(width) + "x", &error);
    ASSERT_TRUE(zeros.has_value() && spaces.has_value()) << error;
    std::set<std::string> names;
    for (int64_t frame = 0; frame < 12; ++frame) {
      const std::string digits = std::to_string(frame);
      // A width is a minimum: at width 1, frame 10 keeps both digits. The test comes before the
      // subtraction because that is unsigned and would wrap.
      const std::string padded =
          std::string(width > static_cast<int>(digits.size()) ? width - digits.size() : 0, '0') +
          digits;
      EXPECT_EQ(zeros->Name(frame), "f" + padded + ".png");
      names.insert(zeros->Name(frame));
    }
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(spaces->Name(255), "g" + std::string(width > 2 ? width - 2 : 0, ' ') + "ff");
  }
}

TEST(FramePattern, RefusesPatternsWithoutExactlyOneIntegerConversion) {
  // The texts ending in "%" or "%04" break off inside a conversion, and "f%%d.png" holds none,
  // since its percent sign is literal.
  const char* refused[] = {"out.png",      "f%s.png",    "f%d%d.png", "f%.3d.png", "f%ld.png",
                           "f%99999d.png", "f%n.png",    "f%",        "f%04",      "%f.png",
                           "f%%d.png"};
  for (const char* text : refused) {
    std::string error;
    EXPECT_FALSE(FramePattern::Parse(text, &error).has_value()) << text;
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace minihost

/*
 * Checks that FramePattern::Parse accepts a printf-style file name with exactly one plain integer
 * conversion, and that Name then fills in the frame number.
 */
#include "minihost/render/frame_pattern.h"

#include <gtest/gtest.h>

namespace minihost {
namespace {

TEST(FramePattern, NamesFramesThroughItsOneConversion) {
  struct Case {
    const char* pattern;
    int64_t frame;
    const char* name;
  };
  // The width is a minimum, so 12345 is not cut, and 4294967296, which is 2 to the 32nd, shows
  // that frame numbers keep their 64 bits.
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

TEST(FramePattern, RefusesPatternsWithoutExactlyOneIntegerConversion) {
  // In the last pattern %% is a literal percent sign, which leaves the d as ordinary text and no
  // conversion at all.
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

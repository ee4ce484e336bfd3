#include "minihost/bmm/bmm_error.h"

#include <gtest/gtest.h>

#include <string>

namespace minihost::bmm {
namespace {

TEST(FrameErrorText, NamesTheFrameAndEachFileOnce) {
  struct Case {
    std::string text;  // the reader's
    std::string line;
  };
  const Case cases[] = {
      // A movie's reader names the movie and the frame already.
      {"/m/x.mkv: frame 20 cannot be decoded: the movie ends before it",
       "frame 20 of /m/x.mkv: cannot be decoded: the movie ends before it"},
      // Its text for another frame keeps that frame's words.
      {"/m/x.mkv: frame 21 cannot be decoded", "frame 20 of /m/x.mkv: frame 21 cannot be decoded"},
      {"/m/x.mkv: damaged or truncated: no pixels",
       "frame 20 of /m/x.mkv: damaged or truncated: no pixels"},
      // A list's image is another file: both are named.
      {"/m/f0020.png: file not found", "frame 20 of /m/x.mkv: /m/f0020.png: file not found"},
      {"out of memory", "frame 20 of /m/x.mkv: out of memory"},
      // A file whose name only starts like the sequence's.
      {"/m/x.mkv.png: file not found", "frame 20 of /m/x.mkv: /m/x.mkv.png: file not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameErrorText(20, "/m/x.mkv", c.text), c.line) << c.text;
}

}  // namespace
}  // namespace minihost::bmm

/*
 * Checks that nested captures of standard error act as one: text written through stdio or straight
 * to the descriptor is read back in order once the outermost ends, and a later capture replaces
 * it.
 */
#include "minihost/core/library_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

using minihost::LibraryStderrCapture;

TEST(LibraryStderrCapture, KeepsWhatIsWrittenToStandardErrorMeanwhile) {
  {
    LibraryStderrCapture outer;
    std::fputs("libpng error: first\n", stderr);
    {
      LibraryStderrCapture inner;
      ASSERT_EQ(write(STDERR_FILENO, "second\n", 7), 7);
    }
    // The inner capture's end does not give the terminal back yet.
    std::fputs("third\n", stderr);
  }
  EXPECT_EQ(LibraryStderrCapture::LastCaptured(), "libpng error: first\nsecond\nthird\n");
  {
    LibraryStderrCapture again;
  }
  EXPECT_EQ(LibraryStderrCapture::LastCaptured(), "");
}

}  // namespace

#include "minihost/bmm/load_failure_capture.h"

#include <gtest/gtest.h>

#include <thread>

#include "host/bitmap.h"
#include "minihost/bmm/host_bitmap_manager.h"

namespace bmm_tests {
namespace {

using minihost::bmm::HostManager;
using minihost::bmm::LoadFailureCapture;

// Reports a failure as a load would, without showing it.
void ReportQuietly(const std::string& text) {
  const int previous = TheManager->SetSilentMode(1);
  HostManager().Report({kBmmBadFile, text});
  TheManager->SetSilentMode(previous);
}

TEST(LoadFailureCapture, SeesTheFailuresOfItsThreadWhileItLives) {
  ReportQuietly("before.png: gone");
  LoadFailureCapture outer;
  EXPECT_FALSE(outer.Failed());
  EXPECT_EQ(outer.Error(), "");
  {
    LoadFailureCapture inner;
    ReportQuietly("first.png: gone");
    ReportQuietly("second.png: cut short");
    EXPECT_TRUE(inner.Failed());
    EXPECT_EQ(inner.Error(), "second.png: cut short");
  }
  // The outer capture saw what the inner one did; a capture begun afterwards sees none of it.
  EXPECT_TRUE(outer.Failed());
  EXPECT_EQ(outer.Error(), "second.png: cut short");
  LoadFailureCapture later;
  EXPECT_FALSE(later.Failed());
}

TEST(LoadFailureCapture, DoesNotSeeTheFailuresOfOtherThreads) {
  LoadFailureCapture capture;
  std::thread other([] { ReportQuietly("other.png: gone"); });
  other.join();
  EXPECT_FALSE(capture.Failed());
  EXPECT_EQ(TheManager->LastError(), std::string("other.png: gone"));
}

}  // namespace
}  // namespace bmm_tests

#include "minihost/process/library_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

TEST(LibraryStderrCapture, CapturesOnSeveralThreadsOverlapWithoutWaiting) {
  // Each thread holds its capture until it has seen every thread holding one (or gives up after
  // a few seconds): captures that waited for each other are never all alive at once.
  constexpr int kThreads = 4;
  std::atomic<int> capturing{0};
  std::atomic<int> sawAllAtOnce{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      LibraryStderrCapture quiet;
      ++capturing;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (capturing.load() < kThreads && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
      }
      if (capturing.load() == kThreads) ++sawAllAtOnce;
      const std::string line = "thread " + std::to_string(t) + "\n";
      EXPECT_EQ(write(STDERR_FILENO, line.data(), line.size()),
                static_cast<ssize_t>(line.size()));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sawAllAtOnce.load(), kThreads);
  // Every thread's text went to the one memory file, none over another's.
  const std::string captured = LibraryStderrCapture::LastCaptured();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_NE(captured.find("thread " + std::to_string(t) + "\n"), std::string::npos) << captured;
  }
}

}  // namespace

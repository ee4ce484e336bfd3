/*
 * Exercises a queue that passes pixel buffers to writer callbacks and gives back their outcomes
 * oldest first. A caller that finds HasRoom false takes the oldest outcome before the next Push,
 * and drains the rest until Empty. Frames carry their number in the red channel, so a test can
 * tell which buffer came back.
 */
#include "minihost/render/write_behind_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace minihost {
namespace {

// Frame i is one pixel of floats whose red is i; its writer waits longer the earlier the
// frame, so that later frames finish first on a queue with several encoders.
OutputPixels Numbered(int i) {
  OutputPixels pixels;
  pixels.ConvertFrom(FrameImage(1, 1, {static_cast<float>(i), 0, 0, 1}),
                     {OutputSample::kFloat, 4}, nullptr);
  return pixels;
}

// Valid just for the float samples that Numbered asks for.
int RedOf(const OutputPixels& pixels) {
  return static_cast<int>(static_cast<const float*>(pixels.Data())[0]);
}

TEST(WriteBehindQueue, OutcomesComeBackInTheOrderFramesWentIn) {
  for (int threads : {0, 1, 4}) {
    WriteBehindQueue queue(threads, 4);
    std::mutex lock;
    std::vector<int> writtenOrder;
    std::vector<int> takenOrder;
    constexpr int kFrames = 12;
    auto take = [&] {
      WriteBehindQueue::Outcome done = queue.TakeOldest();
      takenOrder.push_back(RedOf(done.pixels));
      // A failed write still comes back in its turn with its pixels, so the caller can tell which
      // frame it was.
      EXPECT_EQ(done.error.Failed(), takenOrder.back() == 5);
      if (takenOrder.back() == 5) {
        EXPECT_EQ(done.error.text, "frame 5");
      }
    };
    for (int i = 0; i < kFrames; ++i) {
      if (!queue.HasRoom()) take();
      queue.Push(Numbered(i), [&, i](const OutputPixels& pixels, std::string* error) {
        // Waits run 12, 8, 4, 0 ms over each four frames, so frame 3 can finish before frame 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * (3 - i % 4)));
        // Several encoders may run this writer at once.
        std::lock_guard<std::mutex> hold(lock);
        writtenOrder.push_back(RedOf(pixels));
        if (i == 5) *error = "frame 5";
        return i != 5;
      });
    }
    while (!queue.Empty()) take();
    std::vector<int> expected;
    for (int i = 0; i < kFrames; ++i) expected.push_back(i);
    EXPECT_EQ(takenOrder, expected) << threads;
    // Just the count is compared, since with four encoders the order of writing is free.
    EXPECT_EQ(writtenOrder.size(), expected.size());
  }
}

TEST(WriteBehindQueue, NoMoreThanTheBoundAreInFlight) {
  WriteBehindQueue queue(4, 2);
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  int pushed = 0;
  while (pushed < 10) {
    if (!queue.HasRoom()) {
      queue.TakeOldest();
      // Lowered after the take and raised before the push, so it also counts frames written but
      // not yet taken.
      --inFlight;
    }
    const int now = ++inFlight;
    most = std::max(most.load(), now);
    queue.Push(Numbered(pushed++), [](const OutputPixels&, std::string*) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    });
  }
  EXPECT_LE(most.load(), 2);
}

TEST(WriteBehindQueue, AWriterThatThrowsIsAFailedWrite) {
  WriteBehindQueue queue(2, 2);
  queue.Push(Numbered(0), [](const OutputPixels&, std::string*) -> bool {
    throw std::runtime_error("disk on fire");
  });
  // The exception's what() becomes the outcome's error text.
  WriteBehindQueue::Outcome done = queue.TakeOldest();
  EXPECT_TRUE(done.error.Failed());
  EXPECT_EQ(done.error.text, "disk on fire");
}

TEST(WriteBehindQueue, DestructionWaitsForEveryFrame) {
  std::atomic<int> written{0};
  {
    // Eight frames just fill the queue, so no take is needed and the destructor alone must wait
    // for them.
    WriteBehindQueue queue(3, 8);
    for (int i = 0; i < 8; ++i) {
      queue.Push(Numbered(i), [&](const OutputPixels&, std::string*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++written;
        return true;
      });
    }
  }
  EXPECT_EQ(written.load(), 8);
}

}  // namespace
}  // namespace minihost

// The host's message box hook: every box the process shows is recorded, printed through the
// printer and closed with OK, so nothing waits for a user.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "minihost/ui/message_box.h"

namespace {

// These tests call MessageBoxA directly and compare its answer with what the host logged. The log
// and the printer outlive a single test, so SetUp and TearDown empty the log and the counts below
// cover only the boxes a test shows itself.
class MessageBoxHookTest : public ::testing::Test {
 protected:
  void SetUp() override { minihost::ClearMessageBoxLog(); }
  void TearDown() override {
    // The printer holds a reference to a vector local to the test body, which is gone by now, so
    // it must not see another box.
    minihost::SetMessageBoxPrinter(nullptr);
    minihost::ClearMessageBoxLog();
  }
};

TEST_F(MessageBoxHookTest, ABoxIsRecordedPrintedAndAnsweredWithOk) {
  std::vector<std::string> printed;
  minihost::SetMessageBoxPrinter(
      [&printed](const minihost::MessageBoxRecord& box) { printed.push_back(MessageBoxLine(box)); });
  EXPECT_EQ(MessageBoxA(nullptr, "File Not Found: a.png", "Bitmap Texture Error",
                        MB_OK | MB_TASKMODAL),
            IDOK);
  const std::vector<minihost::MessageBoxRecord> boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Bitmap Texture Error");
  EXPECT_EQ(boxes[0].text, "File Not Found: a.png");
  EXPECT_EQ(printed, std::vector<std::string>{
                         "messagebox \"Bitmap Texture Error\": File Not Found: a.png"});
}

TEST_F(MessageBoxHookTest, BoxesOnAnotherThreadAreAnsweredToo) {
  int answer = 0;
  std::thread worker([&answer] { answer = MessageBoxA(nullptr, "from a worker", "T", MB_OK); });
  // The join puts the worker's write to answer before the read below.
  worker.join();
  EXPECT_EQ(answer, IDOK);
  ASSERT_EQ(minihost::MessageBoxLog().size(), 1u);
  EXPECT_EQ(minihost::MessageBoxLog()[0].text, "from a worker");
}

TEST_F(MessageBoxHookTest, ABoxWithoutOkIsCancelled) {
  // MB_RETRYCANCEL offers no OK button, so IDOK would be no valid answer here.
  EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Question", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(minihost::MessageBoxLog().size(), 1u);
}

}  // namespace

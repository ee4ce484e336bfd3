/*
 * Drives the global undo hold, theHold, through Begin, Accept and Cancel and reads the outcome
 * from the hold log. Only the close that matches the outermost Begin decides whether an entry is
 * made and what it is called. Both the hold and the log outlive a test, so the fixture clears the
 * log and checks that no hold is left open.
 */
#include <gtest/gtest.h>

#include "host/hold.h"
#include "minihost/core/hold_log.h"

namespace {

class UndoHold : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(theHold.Holding());
    minihost::ClearHoldLog();
  }
  void TearDown() override { EXPECT_FALSE(theHold.Holding()); }
};

TEST_F(UndoHold, AnAcceptedHoldBecomesANamedEntry) {
  theHold.Begin();
  EXPECT_TRUE(theHold.Holding());
  theHold.Accept("Param Change");
  EXPECT_FALSE(theHold.Holding());
  auto log = minihost::CurrentHoldLog();
  EXPECT_EQ(log.entries, std::vector<std::string>{"Param Change"});
  EXPECT_EQ(log.begins, 1);
  EXPECT_EQ(log.accepts, 1);
}

TEST_F(UndoHold, ACancelledHoldLeavesNoEntry) {
  theHold.Begin();
  theHold.Cancel();
  auto log = minihost::CurrentHoldLog();
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(log.cancels, 1);
}

TEST_F(UndoHold, NestedHoldsFoldIntoTheOutermostEntry) {
  struct Case {
    bool innerAccepted;
    bool outerAccepted;
    std::vector<std::string> entries;
  };
  const Case cases[] = {{true, true, {"outer"}},
                        {false, true, {"outer"}},
                        {true, false, {}},
                        {false, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.innerAccepted << c.outerAccepted);
    minihost::ClearHoldLog();
    theHold.Begin();
    theHold.Begin();
    EXPECT_TRUE(theHold.Holding());
    // The inner result changes only the accept and cancel counts: cancelling inside and accepting
    // outside still yields outer, while an outer cancel drops an accepted inner.
    c.innerAccepted ? theHold.Accept("inner") : theHold.Cancel();
    EXPECT_TRUE(theHold.Holding()) << "the outer hold is still open";
    c.outerAccepted ? theHold.Accept("outer") : theHold.Cancel();
    auto log = minihost::CurrentHoldLog();
    EXPECT_EQ(log.entries, c.entries);
    EXPECT_EQ(log.deepestNesting, 2);
    EXPECT_EQ(log.begins, 2);
    EXPECT_EQ(log.accepts + log.cancels, 2);
  }
}

TEST_F(UndoHold, ClosingWithNoHoldOpenIsCountedAndIgnored) {
  theHold.Accept("nothing open");
  theHold.Cancel();
  auto log = minihost::CurrentHoldLog();
  EXPECT_EQ(log.unmatchedCloses, 2);
  EXPECT_TRUE(log.entries.empty());
  theHold.Begin();
  theHold.Accept(nullptr);
  // A null name still makes an entry, with an empty name; the log is fetched again because the
  // earlier copy predates it.
  EXPECT_EQ(minihost::CurrentHoldLog().entries, std::vector<std::string>{""});
}

}  // namespace

// Spinners bound to custom edits: set-up, values and limits, and what a user's drag or typed
// value sends to the page.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/custcont.h"
#include "minihost/ui/user_actions.h"
#include "tests/minihost/ui/page_fixture.h"

namespace ui_test {
namespace {

using testing_support::PageMessage;
using testing_support::RecordedPageMessages;

// Hands the spinner back through ReleaseISpinner rather than delete, so a test that leaves early
// on a failed ASSERT still releases its handle.
struct SpinnerRelease {
  void operator()(ISpinnerControl* s) const { ReleaseISpinner(s); }
};
using SpinnerPtr = std::unique_ptr<ISpinnerControl, SpinnerRelease>;

// The messages of the spinner and custom-edit kinds, in order, without the others.
std::vector<PageMessage> ControlMessages() {
  // The result is a copy taken at the time of the call, so a test that holds it does not see later
  // messages and has to call again.
  std::vector<PageMessage> found;
  for (const PageMessage& m : RecordedPageMessages()) {
    // Relies on the numbering of the messages: the kinds of interest lie between kSpinnerChange
    // and kCustEditEnter, both included. A kind numbered outside that range would be dropped here
    // and its test would not notice.
    if (m.message >= kSpinnerChange && m.message <= kCustEditEnter) found.push_back(m);
  }
  return found;
}

// Both set-up helpers bind the same spinner and the same edit, so a second call within one test
// sets up the same pair again and EditText then shows the newer value.
class SpinnerTest : public PageTest {
 protected:
  SpinnerPtr IntSpinner(int minimum, int maximum, int value) {
    return SpinnerPtr(SetupIntSpinner(page, kSpinner, kSpinnerEdit, minimum, maximum, value));
  }
  SpinnerPtr FloatSpinner(float minimum, float maximum, float value, float step) {
    return SpinnerPtr(
        SetupFloatSpinner(page, kSpinner, kSpinnerEdit, minimum, maximum, value, step));
  }
  std::string EditText() const { return ControlText(Item(kSpinnerEdit)); }
};

TEST_F(SpinnerTest, SetupShowsTheClampedValueInTheBoundEdit) {
  // 250 is above the maximum of 100, so set-up stores and shows 100 instead of refusing the value.
  SpinnerPtr spinner = IntSpinner(-100, 100, 250);
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->IntegerValue(), 100);
  EXPECT_EQ(EditText(), "100");
  // Sets up the same control again, now with fractions, while the first handle is still held; the
  // edit changes from "100" to "1.0".
  SpinnerPtr rate = FloatSpinner(0.0f, 1000.0f, 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(rate->FloatValue(), 1.0f);
  EXPECT_EQ(EditText(), "1.0");
  // Only a spinner control can be set up.
  EXPECT_EQ(SetupIntSpinner(page, kPush, kSpinnerEdit, 0, 1, 0), nullptr);
  EXPECT_EQ(SetupIntSpinner(page, 9999, kSpinnerEdit, 0, 1, 0), nullptr);
  // None of the set-ups above may notify the page, not even the one that had to clamp its value.
  EXPECT_TRUE(ControlMessages().empty());
}

TEST_F(SpinnerTest, SetValueClampsAndNotifiesOnlyWhenAsked) {
  SpinnerPtr spinner = IntSpinner(-5, 5, 0);
  spinner->SetValue(3, FALSE);
  EXPECT_EQ(spinner->IntegerValue(), 3);
  EXPECT_FLOAT_EQ(spinner->FloatValue(), 3.0f);
  EXPECT_TRUE(ControlMessages().empty());
  // The value is clamped before the page hears of it: -9 becomes -5, and one change message
  // follows.
  spinner->SetValue(-9, TRUE);
  EXPECT_EQ(spinner->IntegerValue(), -5);
  EXPECT_EQ(EditText(), "-5");
  auto sent = ControlMessages();
  // Exactly one message also shows that the earlier call with FALSE stayed silent. The low word of
  // wParam names the spinner.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, kSpinnerChange);
  EXPECT_EQ(LOWORD(sent[0].wParam), kSpinner);
  // A float value on an integer spinner rounds to the nearest whole number.
  spinner->SetValue(2.6f, FALSE);
  EXPECT_EQ(spinner->IntegerValue(), 3);
}

TEST_F(SpinnerTest, FloatSpinnerKeepsFractions) {
  SpinnerPtr spinner = FloatSpinner(0.0f, 1000.0f, 1.0f, 0.1f);
  // 2.25 is no multiple of the 0.1 step, yet it is kept as given: the step does not round values
  // set from code.
  spinner->SetValue(2.25f, FALSE);
  EXPECT_FLOAT_EQ(spinner->FloatValue(), 2.25f);
  EXPECT_EQ(spinner->IntegerValue(), 2);
  EXPECT_EQ(EditText(), "2.25");
  spinner->SetValue(5000.0f, FALSE);
  EXPECT_FLOAT_EQ(spinner->FloatValue(), 1000.0f);
  spinner->SetValue(-1, FALSE);
  EXPECT_FLOAT_EQ(spinner->FloatValue(), 0.0f);
}

TEST_F(SpinnerTest, DragSendsPressStepsAndRelease) {
  SpinnerPtr spinner = IntSpinner(-10, 10, 0);
  EXPECT_FALSE(DragSpinnerBy(Item(kSpinner), 1));  // no press yet
  EXPECT_FALSE(ReleaseSpinner(Item(kSpinner), true));
  ASSERT_TRUE(PressSpinner(Item(kSpinner)));
  ASSERT_TRUE(DragSpinnerBy(Item(kSpinner), 2));
  // The drag succeeds although 50 cannot be reached; the value stops at the maximum of 10.
  ASSERT_TRUE(DragSpinnerTo(Item(kSpinner), 50.0));  // beyond the limit
  ASSERT_TRUE(ReleaseSpinner(Item(kSpinner), true));
  auto sent = ControlMessages();
  // At least a press, one change for each of the two drags and a release. The number of changes
  // within a drag is left open, so only the first and last messages are checked by position.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent.front().message, kSpinnerButtonDown);
  EXPECT_EQ(sent.back().message, kSpinnerButtonUp);
  // The high word of the release message tells an accepted drag (not 0) from a cancelled one (0).
  EXPECT_NE(HIWORD(sent.back().wParam), 0);
  for (const PageMessage& m : sent) EXPECT_EQ(LOWORD(m.wParam), kSpinner);
  EXPECT_EQ(spinner->IntegerValue(), 10);
  EXPECT_EQ(EditText(), "10");
}

// The spinner's value as each change message arrives.
ISpinnerControl* watchedSpinner = nullptr;
// At namespace scope because a dialog procedure is a plain function and cannot capture a test's
// locals.
std::vector<int> valuesSeen;
// Reads the value while the change message is being delivered, which shows that the spinner is
// updated before the page is told. watchedSpinner must be set before this procedure is installed.
// Passing each message on keeps ControlMessages working.
INT_PTR CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSpinnerChange) valuesSeen.push_back(watchedSpinner->IntegerValue());
  return testing_support::RecordingPageProc(window, message, wParam, lParam);
}

TEST_F(SpinnerTest, EveryDragStepMovesTheValueTowardsTheTarget) {
  struct Case {
    int start;
    double target;
    int reached;
  };
  // An upward drag, a downward one, one that clamps 200000 to 100000, and one of a single unit.
  for (Case c : {Case{0, 12345.0, 12345}, Case{0, -7.0, -7}, Case{5, 200000.0, 100000},
                 Case{3, 4.0, 4}}) {
    SpinnerPtr spinner = IntSpinner(-100000, 100000, c.start);
    watchedSpinner = spinner.get();
    valuesSeen.clear();
    page->procedure = WatchingProc;
    PressSpinner(Item(kSpinner));
    DragSpinnerTo(Item(kSpinner), c.target);
    ReleaseSpinner(Item(kSpinner), false);
    // Put back before the first ASSERT, which could leave the test with the watching procedure
    // still installed and watchedSpinner pointing at a released spinner.
    page->procedure = testing_support::RecordingPageProc;
    ASSERT_FALSE(valuesSeen.empty());
    EXPECT_EQ(valuesSeen.back(), c.reached);
    int previous = c.start;
    for (int v : valuesSeen) {
      // Together the two checks demand strict movement in one direction. For 0 to -7 both
      // comparisons must be false and no value may repeat, so each value is lower than the one
      // before.
      EXPECT_EQ(v > previous, c.reached > c.start) << v;
      EXPECT_NE(v, previous);
      previous = v;
    }
    EXPECT_EQ(HIWORD(ControlMessages().back().wParam), 0);  // cancelled
  }
}

TEST_F(SpinnerTest, DragToTheCurrentValueSendsNoStep) {
  SpinnerPtr spinner = IntSpinner(0, 10, 10);
  PressSpinner(Item(kSpinner));
  // Drops the press message, so that the empty list below speaks of the drag alone.
  RecordedPageMessages().clear();
  DragSpinnerTo(Item(kSpinner), 11.0);  // clamps to the value it has
  EXPECT_TRUE(ControlMessages().empty());
}

TEST_F(SpinnerTest, TypedValueSendsChangeThenEnter) {
  SpinnerPtr spinner = IntSpinner(-100, 100, 0);
  ASSERT_TRUE(EnterText(Item(kSpinnerEdit), "12"));
  EXPECT_EQ(spinner->IntegerValue(), 12);
  // Blanks around the number are ignored, and 400 is clamped to 100, which also replaces the typed
  // text in the edit.
  ASSERT_TRUE(EnterText(Item(kSpinnerEdit), "  400 "));
  EXPECT_EQ(spinner->IntegerValue(), 100);
  EXPECT_EQ(EditText(), "100");
  auto sent = ControlMessages();
  // Two entries with two messages each: the change comes first, so the page can already read the
  // new value when the enter message arrives.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].message, kSpinnerChange);
  EXPECT_EQ(LOWORD(sent[0].wParam), kSpinner);
  EXPECT_EQ(sent[1].message, kCustEditEnter);
  EXPECT_EQ(LOWORD(sent[1].wParam), kSpinnerEdit);
  EXPECT_EQ(sent[2].message, kSpinnerChange);
  EXPECT_EQ(sent[3].message, kCustEditEnter);
}

TEST_F(SpinnerTest, TextThatIsNotANumberRestoresTheValue) {
  SpinnerPtr spinner = IntSpinner(-100, 100, 7);
  // "12abc" begins with a number, and "nan" and "inf" are words that C's strtod accepts, so
  // neither a valid prefix nor a successful conversion is enough.
  for (const char* text : {"", "abc", "12abc", "nan", "inf"}) {
    EXPECT_FALSE(EnterText(Item(kSpinnerEdit), text)) << text;
    EXPECT_EQ(EditText(), "7") << text;
  }
  EXPECT_EQ(spinner->IntegerValue(), 7);
  // Refused text sends no enter message either.
  EXPECT_TRUE(ControlMessages().empty());
}

TEST_F(SpinnerTest, EditWithoutSpinnerSendsEnterOnly) {
  // With no spinner bound to the edit, the text need not be a number and stays as typed.
  ASSERT_TRUE(EnterText(Item(kLoneEdit), "hello"));
  auto sent = ControlMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, kCustEditEnter);
  EXPECT_EQ(LOWORD(sent[0].wParam), kLoneEdit);
  EXPECT_EQ(ControlText(Item(kLoneEdit)), "hello");
}

TEST_F(SpinnerTest, DisabledSpinnerTakesNoUserAction) {
  SpinnerPtr spinner = IntSpinner(0, 10, 5);
  EnableWindow(Item(kSpinner), FALSE);
  EXPECT_FALSE(PressSpinner(Item(kSpinner)));
  // The spinner and its edit are disabled one by one, since each refuses its own kind of action:
  // the press above, the typed text here.
  EnableWindow(Item(kSpinnerEdit), FALSE);
  EXPECT_FALSE(EnterText(Item(kSpinnerEdit), "1"));
  EXPECT_EQ(spinner->IntegerValue(), 5);
  EXPECT_TRUE(ControlMessages().empty());
}

TEST_F(SpinnerTest, HandleOutlivingItsPageAnswersZero) {
  SpinnerPtr spinner = IntSpinner(0, 10, 5);
  DestroyHostWindow(page);
  // Clears the fixture's pointer to the destroyed page. The spinner handle is released later
  // still, at the end of the test, so ReleaseISpinner also has to cope with a page that is gone.
  page = nullptr;
  EXPECT_EQ(spinner->IntegerValue(), 0);
  EXPECT_FLOAT_EQ(spinner->FloatValue(), 0.0f);
  spinner->SetValue(3, TRUE);  // nothing to change, nobody to tell
  EXPECT_TRUE(ControlMessages().empty());
}

}  // namespace
}  // namespace ui_test

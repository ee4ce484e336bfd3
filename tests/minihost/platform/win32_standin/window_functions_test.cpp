// The Win32 window functions on a page: radio buttons, enabling, texts, user data, painting,
// clicks and stale handles.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/win32.h"
#include "minihost/ui/user_actions.h"
#include "tests/minihost/ui/page_fixture.h"

namespace ui_test {
namespace {

using testing_support::RecordedPageMessages;

// Answers the states as a map by id, so that one comparison covers a whole group and a mismatch
// shows which button differs.
std::map<int, bool> CheckedStates(HWND page, const std::vector<int>& ids) {
  std::map<int, bool> states;
  for (int id : ids) states[id] = IsControlChecked(FindControl(page, id));
  return states;
}

TEST_F(PageTest, ControlsFollowTheTemplateInOrder) {
  minihost::DialogTemplate t = TestTemplate();
  // The loop uses one index for both lists, so a different count has to end the test here.
  ASSERT_EQ(page->children.size(), t.controls.size());
  for (size_t i = 0; i < t.controls.size(); ++i) {
    const HostWindow& w = *page->children[i];
    const minihost::DialogControl& c = t.controls[i];
    EXPECT_EQ(w.id, c.id);
    EXPECT_EQ(w.windowClass, c.windowClass);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.style, c.style);
    EXPECT_EQ(w.parent, page);
  }
}

TEST_F(PageTest, CheckRadioButtonChecksOneIdAndClearsTheRestOfTheRange) {
  ClickControl(page, kRadioD);  // outside the range below: must stay checked
  // The first two ids bound the range and the third is the one to check. Buttons are picked by id
  // alone, which is why D, beyond C, keeps its check.
  EXPECT_EQ(CheckRadioButton(page, kRadioA, kRadioC, kRadioB), TRUE);
  EXPECT_EQ(CheckedStates(page, {kRadioA, kRadioB, kRadioC, kRadioD}),
            (std::map<int, bool>{{kRadioA, false}, {kRadioB, true}, {kRadioC, false},
                                 {kRadioD, true}}));
  CheckRadioButton(page, kRadioA, kRadioC, kRadioC);
  EXPECT_EQ(CheckedStates(page, {kRadioA, kRadioB, kRadioC}),
            (std::map<int, bool>{{kRadioA, false}, {kRadioB, false}, {kRadioC, true}}));
  // An id outside the range unchecks the whole range.
  CheckRadioButton(page, kRadioA, kRadioC, kRadioA - 1);
  EXPECT_EQ(CheckedStates(page, {kRadioA, kRadioB, kRadioC}),
            (std::map<int, bool>{{kRadioA, false}, {kRadioB, false}, {kRadioC, false}}));
  // Without a page there is nothing to search, and the answer is FALSE.
  EXPECT_EQ(CheckRadioButton(nullptr, 1, 2, 1), FALSE);
}

TEST_F(PageTest, AutomaticRadioButtonsCheckThemselvesAndClearTheirGroup) {
  // Starts with A alone checked among A to E. The click on D then checks D and leaves A; the click
  // on C clears A and leaves D, so C and D end up checked together, one in each group.
  CheckRadioButton(page, kRadioA, kRadioE, kRadioA);
  ClickControl(page, kRadioD);  // group D, E: A stays
  ClickControl(page, kRadioC);  // group A to C, with a push button inside it
  EXPECT_EQ(CheckedStates(page, {kRadioA, kRadioB, kRadioC, kRadioD, kRadioE}),
            (std::map<int, bool>{{kRadioA, false}, {kRadioB, false}, {kRadioC, true},
                                 {kRadioD, true}, {kRadioE, false}}));
  // E shares its group with D, so D loses its check while C, in the other group, keeps its own.
  ClickControl(page, kRadioE);
  EXPECT_FALSE(IsControlChecked(Item(kRadioD)));
  EXPECT_TRUE(IsControlChecked(Item(kRadioC)));
}

TEST_F(PageTest, ClicksSendTheCommandWithIdAndNotification) {
  struct Case {
    int id;
    bool sends;
  };
  for (Case c : {Case{kPush, true}, Case{kRadioB, true}, Case{kCheckBox, true},
                 Case{kPlainRadio, true}, Case{kGroupBox, false}, Case{-1, false},
                 Case{kLoneEdit, false}, Case{kSpinner, false}}) {
    // Recorded messages pile up over the clicks, so they are dropped before each case to let the
    // count below speak for one click.
    RecordedPageMessages().clear();
    EXPECT_EQ(ClickControl(page, c.id), c.sends) << c.id;
    auto commands = RecordedPageMessages(WM_COMMAND);
    // This must stop the test when it fails, because the lines below read the first command.
    ASSERT_EQ(commands.size(), c.sends ? 1u : 0u) << c.id;
    if (!c.sends) continue;
    EXPECT_EQ(commands[0].window, page);
    // WM_COMMAND carries the control's id in the low word of wParam and the notification in the
    // high word, with the control's handle in lParam.
    EXPECT_EQ(LOWORD(commands[0].wParam), c.id);
    EXPECT_EQ(HIWORD(commands[0].wParam), BN_CLICKED);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(Item(c.id)));
  }
  // A plain radio button does not check itself; an automatic check box toggles.
  EXPECT_FALSE(IsControlChecked(Item(kPlainRadio)));
  // The loop clicked the check box once, which checked it; the second click below clears it again.
  EXPECT_TRUE(IsControlChecked(Item(kCheckBox)));
  ClickControl(page, kCheckBox);
  EXPECT_FALSE(IsControlChecked(Item(kCheckBox)));
}

TEST_F(PageTest, DisabledControlsIgnoreClicks) {
  EXPECT_EQ(EnableWindow(Item(kRadioB), FALSE), FALSE);  // it was enabled
  EXPECT_FALSE(IsControlEnabled(Item(kRadioB)));
  // A refused click has no effect at all: the button stays unchecked and the page receives no
  // command.
  EXPECT_FALSE(ClickControl(page, kRadioB));
  EXPECT_FALSE(IsControlChecked(Item(kRadioB)));
  EXPECT_TRUE(RecordedPageMessages(WM_COMMAND).empty());
  EXPECT_NE(EnableWindow(Item(kRadioB), TRUE), FALSE);  // it was disabled
  EXPECT_TRUE(ClickControl(page, kRadioB));
  EXPECT_TRUE(IsControlChecked(Item(kRadioB)));
  // A disabled page takes no clicks on any of its controls.
  EnableWindow(page, FALSE);
  // The push button itself was not disabled; its parent's state is enough to refuse the click.
  EXPECT_FALSE(ClickControl(page, kPush));
}

TEST_F(PageTest, GetDlgItemAndSetDlgItemText) {
  // The handle is the address of the window object held in the page's children, where the push
  // button comes first.
  EXPECT_EQ(GetDlgItem(page, kPush), page->children[0].get());
  EXPECT_EQ(GetDlgItem(page, 9999), nullptr);
  EXPECT_EQ(GetDlgItem(nullptr, kPush), nullptr);
  EXPECT_EQ(SetDlgItemTextA(page, kPush, "photo.png"), TRUE);
  EXPECT_EQ(ControlText(Item(kPush)), "photo.png");
  // A null text counts as an empty one: the call succeeds and the control's old text is cleared.
  EXPECT_EQ(SetDlgItemTextA(page, kPush, nullptr), TRUE);
  EXPECT_EQ(ControlText(Item(kPush)), "");
  EXPECT_EQ(SetDlgItemTextA(page, 9999, "x"), FALSE);
}

TEST_F(PageTest, UserDataHoldsAWholePointer) {
  int object = 0;
  // A real address is used so that a value cut to 32 bits would differ where pointers have 64.
  auto value = reinterpret_cast<LONG_PTR>(&object);
  EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), 0);
  // Setting answers the value that was there before: 0 the first time, and the pointer when it is
  // cleared below.
  EXPECT_EQ(SetWindowLongPtrA(page, GWLP_USERDATA, value), 0);
  EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), value);
  EXPECT_EQ(SetWindowLongPtrA(page, GWLP_USERDATA, 0), value);
  EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), 0);
  // Indices other than the user data are not kept.
  EXPECT_EQ(SetWindowLongPtrA(page, -4, value), 0);
  EXPECT_EQ(GetWindowLongPtrA(page, -4), 0);
}

TEST_F(PageTest, PaintReachesMarkedPagesOnce) {
  // A new page has everything to paint.
  EXPECT_TRUE(PaintIfPending(page));
  // Painting uses up the mark, so a second call without a new InvalidateRect sends nothing and the
  // recorded count stays at 1.
  EXPECT_FALSE(PaintIfPending(page));
  EXPECT_EQ(RecordedPageMessages(WM_PAINT).size(), 1u);
  // Invalidating only marks the page; the WM_PAINT message arrives with the next PaintIfPending.
  EXPECT_EQ(InvalidateRect(page, nullptr, FALSE), TRUE);
  EXPECT_TRUE(PaintIfPending(page));
  EXPECT_EQ(RecordedPageMessages(WM_PAINT).size(), 2u);
  EXPECT_EQ(InvalidateRect(nullptr, nullptr, FALSE), FALSE);
}

TEST_F(PageTest, StaleHandlesAnswerLikeInvalidOnes) {
  // The control's handle is fetched while the page still exists, because it can no longer be
  // looked up after the page is destroyed. Destroying the page ends its controls too, so both
  // handles are stale afterwards.
  HWND push = Item(kPush);
  DestroyHostWindow(page);
  EXPECT_FALSE(IsLiveWindow(page));
  EXPECT_FALSE(IsLiveWindow(push));
  EXPECT_EQ(CheckRadioButton(page, kRadioA, kRadioC, kRadioA), FALSE);
  EXPECT_EQ(EnableWindow(push, FALSE), FALSE);
  EXPECT_EQ(GetDlgItem(page, kPush), nullptr);
  EXPECT_EQ(SetDlgItemTextA(page, kPush, "x"), FALSE);
  EXPECT_EQ(InvalidateRect(page, nullptr, FALSE), FALSE);
  // The answer 0 alone could also mean that the former value was 0, so the read below confirms
  // that nothing was stored.
  EXPECT_EQ(SetWindowLongPtrA(page, GWLP_USERDATA, 1), 0);
  EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), 0);
  EXPECT_FALSE(ClickControl(push));
  EXPECT_EQ(SendPageMessage(page, WM_PAINT, 0, 0), FALSE);
  // The window is already gone, so the fixture's handle is cleared and does not stay behind as a
  // stale one.
  page = nullptr;
}

}  // namespace
}  // namespace ui_test

// The editor object: its pages and sub-editors, time changes, the reload at paint time, stale
// controls, attaching to other objects, the page procedures' routing and the undo holds.
#include <gtest/gtest.h>

#include <vector>

#include "host/hold.h"
#include "host/uvgen.h"
#include "minihost/mapping/default_uvgen.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "minihost/platform/win32_standin/module_templates.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/texture_probe.h"

namespace editor_test {
namespace {

// Uses Open rather than OpenAndShow, because the roll-up state is part of what is checked: the
// Time page starts rolled up, which is why OpenAndShow has to unroll it.
TEST_F(EditorTest, PagesAndSubEditorsComeInPageOrder) {
  Open();
  std::vector<std::string> titles;
  std::vector<bool> rolledUp;
  for (const ParamPage& page : materialEditor.Pages()) {
    titles.push_back(page.title);
    rolledUp.push_back(page.rolledUp);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Coordinates", kBitmapTitle, "Output", kTimeTitle}));
  EXPECT_EQ(rolledUp, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(editor->BitmapPage(), bitmapPage);
  EXPECT_EQ(editor->TimePage(), timePage);
  // The texture knows its editor only as a VideoFieldMapEditorLink, so the editor is cast to that
  // base before the comparison. A base part can sit at another address than the whole object,
  // whose address the pages keep instead.
  EXPECT_EQ(TextureProbe::OpenEditor(*map), static_cast<VideoFieldMapEditorLink*>(editor));
  EXPECT_EQ(editor->AttachedObject(), map);
  EXPECT_EQ(editor->EditorClassID(), kVideoFieldMapClassId);
  EXPECT_EQ(SubEditor("Coordinates")->AttachedObject(), map->GetGenerator());
  EXPECT_EQ(SubEditor("Output")->AttachedObject(), map->GetOutputStage());
  // The pages' user data is the editor's whole address.
  EXPECT_EQ(GetWindowLongPtrA(bitmapPage, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(editor));
  EXPECT_EQ(GetWindowLongPtrA(timePage, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(editor));
}

// The edit time is set before the editor exists, so the only way to know 480 is to ask for it at
// creation. An editor that started from 0 would take SetTime(480) for a change and leave a paint
// pending.
TEST_F(EditorTest, EditTimeIsLearntAtCreation) {
  materialEditor.SetCurrentEditTime(480);
  OpenAndShow();
  materialEditor.SetTime(480);
  EXPECT_FALSE(bitmapPage->paintPending);
  materialEditor.SetTime(0);
  EXPECT_TRUE(bitmapPage->paintPending);
}

// Sets up three traces that a time change would leave (stored validity, a filter button, pending
// paints), sends the time already in force and finds none of them, then sends 800 and finds them
// all.
TEST_F(EditorTest, SetEditTimeWithTheCurrentTimeOnlyPassesItOn) {
  materialEditor.SetCurrentEditTime(480);
  OpenAndShow();
  // Empty the texture's validity; a change of its own generator leaves the editor alone.
  PartSelector part = kAllParts;
  map->OnReferenceChanged(Interval::Forever(), map->GetGenerator(), part, kRefMsgChange);
  // Both asserts guard the setup. Were the validity not empty, or a paint already pending, the
  // checks after SetTime(480) could not tell an update or invalidation from what was there before.
  ASSERT_TRUE(TextureProbe::StoredValidity(*map).IsEmpty());
  ASSERT_FALSE(bitmapPage->paintPending);
  // Set on the texture directly, so the page still shows the old mode. The button turns checked
  // only if something reloads the controls.
  map->SetFilterMode(kFilterNone);

  materialEditor.SetTime(480);
  EXPECT_EQ(SubEditor("Coordinates")->EditTime(), 480);
  EXPECT_EQ(SubEditor("Output")->EditTime(), 480);
  EXPECT_TRUE(TextureProbe::StoredValidity(*map).IsEmpty());  // no update
  EXPECT_FALSE(Checked(bitmapPage, IDC_FILTER_NONE));  // no refresh
  EXPECT_FALSE(bitmapPage->paintPending);  // no invalidation
  EXPECT_FALSE(timePage->paintPending);

  // 800 differs from the 480 in force, so this call updates the texture, refreshes the controls at
  // once and marks both pages for painting, besides passing the time to the sub-editors.
  materialEditor.SetTime(800);
  EXPECT_EQ(SubEditor("Coordinates")->EditTime(), 800);
  // No bitmap: valid at 800 only.
  EXPECT_EQ(TextureProbe::StoredValidity(*map), Interval::Instant(800));
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_NONE));
  EXPECT_TRUE(bitmapPage->paintPending);
  EXPECT_TRUE(timePage->paintPending);
}

// A pending paint and stale controls are two separate states: a paint reloads the controls only
// while they are marked stale, and that reload clears the mark.
TEST_F(EditorTest, FirstPaintReloadsOnceAndLaterPaintsWaitForInvalidation) {
  Open();
  // Changed after opening but before the first paint, so a checked button proves that the paint
  // itself read the texture, not just the opening.
  map->SetFilterMode(kFilterNone);
  ASSERT_TRUE(PaintIfPending(bitmapPage));
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_NONE));

  map->SetFilterMode(kFilterSummedArea);
  InvalidateRect(bitmapPage, nullptr, FALSE);  // a repaint for the host's own reasons
  ASSERT_TRUE(PaintIfPending(bitmapPage));
  EXPECT_FALSE(Checked(bitmapPage, IDC_FILTER_SUMMED_AREA));

  // Does both things: it marks the controls stale and requests a paint. InvalidateRect above did
  // only the second, which is why the summed area mode did not show until now.
  editor->InvalidateControls();
  EXPECT_TRUE(bitmapPage->paintPending);
  ASSERT_TRUE(PaintIfPending(bitmapPage));
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_SUMMED_AREA));
}

TEST_F(EditorTest, PaintOfTheTimePageReloadsNothing) {
  OpenAndShow();
  map->SetEndCondition(kEndHold);
  editor->InvalidateControls();
  InvalidateRect(timePage, nullptr, FALSE);
  // The controls are stale here, yet the Time page still shows the loop button. Its paint must
  // also leave the stale mark in place, or the Bitmap page's paint below would have nothing to
  // reload.
  ASSERT_TRUE(PaintIfPending(timePage));
  EXPECT_TRUE(Checked(timePage, IDC_END_LOOP));
  ASSERT_TRUE(PaintIfPending(bitmapPage));  // the Bitmap page's paint reloads both pages
  EXPECT_TRUE(Checked(timePage, IDC_END_HOLD));
}

TEST_F(EditorTest, ChangeMessagesFromOtherTargetsInvalidateOnlyOutsideHandlers) {
  OpenAndShow();
  UVGen* stranger = GetNewDefaultUVGen();
  auto strangerChanges = [&] {
    PartSelector part = kAllParts;
    // The sender matters: a change message from the texture's own generator leaves the editor
    // alone, so a generator that the texture does not use is passed instead.
    map->OnReferenceChanged(Interval::Forever(), stranger, part, kRefMsgChange);
  };
  // Inside a handler: the click's change notification reaches the watcher, which makes a
  // change message come back to the texture while the page procedure still runs.
  texture->watcher->onChange = strangerChanges;
  // The click stores the new mode and notifies the watcher, whose callback sends the stranger's
  // message before the click returns. If that message marked the controls stale, every click could
  // cause a needless reload.
  ASSERT_TRUE(ClickControl(bitmapPage, IDC_FILTER_SUMMED_AREA));
  texture->watcher->onChange = nullptr;
  EXPECT_FALSE(bitmapPage->paintPending);
  // Makes texture and page disagree, so that the plain repaint below shows whether the controls
  // were marked stale: a reload would check the "none" button and clear the summed area one.
  map->SetFilterMode(kFilterNone);
  InvalidateRect(bitmapPage, nullptr, FALSE);
  PaintIfPending(bitmapPage);
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_SUMMED_AREA));  // still valid: no reload

  // Outside any handler the same message marks the controls stale.
  strangerChanges();
  EXPECT_TRUE(bitmapPage->paintPending);
  PaintIfPending(bitmapPage);
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_NONE));
  // The test created this generator itself, so it also deletes it.
  stranger->DeleteThis();
}

// Attaching moves everything together: the link in the old texture is cleared, the new texture
// gets it, the sub-editors follow to the new generator and output stage, and the controls reload
// at once without waiting for a paint.
TEST_F(EditorTest, AttachObjectMovesToAnotherTexture) {
  OpenAndShow();
  // Its watcher deletes this texture when the test body ends, but the editor is closed only later,
  // in TearDown. The editor must therefore be attached to the fixture's texture again before the
  // body ends.
  WatchedMap other;
  other.map->SetFilterMode(kFilterNone);
  other.map->SetStartTime(5 * minihost::kDefaultTicksPerFrame);
  other.map->SetFieldOrder(kFieldOrderOdd);
  editor->AttachObject(other.map);
  EXPECT_EQ(editor->AttachedObject(), other.map);
  EXPECT_EQ(TextureProbe::OpenEditor(*map), nullptr);
  EXPECT_EQ(TextureProbe::OpenEditor(*other.map), static_cast<VideoFieldMapEditorLink*>(editor));
  EXPECT_EQ(SubEditor("Coordinates")->AttachedObject(), other.map->GetGenerator());
  EXPECT_EQ(SubEditor("Output")->AttachedObject(), other.map->GetOutputStage());
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_NONE));
  // The field shows frames while the texture stores ticks: 5 * kDefaultTicksPerFrame was stored,
  // which reads back as 5.
  EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), "5");
  EXPECT_TRUE(Checked(timePage, IDC_FIELD_ODD));
  EXPECT_TRUE(minihost::AssertionReports().empty());
  // The pages now change the other texture.
  ClickControl(bitmapPage, IDC_FILTER_PYRAMIDAL);
  EXPECT_EQ(other.map->GetFilterMode(), kFilterPyramidal);
  EXPECT_EQ(map->GetFilterMode(), kFilterPyramidal);  // its default, untouched
  // One click gives one notification, and it goes to the attached texture's watcher alone.
  EXPECT_EQ(other.watcher->changes, 1);
  EXPECT_EQ(TextureChanges(), 0);
  editor->AttachObject(map);  // back, before the other texture goes
}

// Attaching the current texture again is not skipped, as the controls are reloaded. The link check
// guards the order of steps: clearing the old texture's link after setting the new one would leave
// null here, both being the same object.
TEST_F(EditorTest, AttachObjectToTheSameTextureRefreshes) {
  OpenAndShow();
  map->SetFilterMode(kFilterSummedArea);
  editor->AttachObject(map);
  EXPECT_EQ(editor->AttachedObject(), map);
  EXPECT_EQ(TextureProbe::OpenEditor(*map), static_cast<VideoFieldMapEditorLink*>(editor));
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_SUMMED_AREA));
  EXPECT_TRUE(minihost::AssertionReports().empty());
}

// A texture map of a class that only borrows the identity of VideoFieldMap.
class Pretender final : public Texmap {
 public:
  // Both IDs match those of the real class, so a check of IDs alone would let this object through,
  // and a cast to VideoFieldMap would then be invalid.
  Class_ID ClassID() override { return kVideoFieldMapClassId; }
  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  RgbaColor EvaluateColor(ShadingContext&) override { return {}; }
  float EvaluateMono(ShadingContext&) override { return 0.0f; }
  Vector3 EvaluateNormalPerturbation(ShadingContext&) override { return {}; }
};

// Reports count the failed checks: the plain map has the right super class but the wrong class,
// giving 1, while the generator has both wrong, giving 2. The pretender passes both ID checks and
// is still reported once, as is null.
TEST_F(EditorTest, AttachObjectOfAnotherClassIsReportedAndIgnored) {
  OpenAndShow();
  map->SetFilterMode(kFilterNone);  // a refresh would show it
  minihost::PlainBitmapMap plain;   // another texture map class
  UVGen* generator = GetNewDefaultUVGen();  // another class and super class
  Pretender pretender;
  struct Case {
    ReferenceTarget* target;
    size_t reports;
  };
  for (Case c : {Case{&plain, 1}, Case{generator, 2}, Case{&pretender, 1}, Case{nullptr, 1}}) {
    // Cleared for each case, since reports otherwise add up and the second case would see 3
    // instead of 2.
    minihost::ClearAssertionReports();
    editor->AttachObject(c.target);
    EXPECT_EQ(minihost::AssertionReports().size(), c.reports);
    EXPECT_EQ(editor->AttachedObject(), map);
    EXPECT_EQ(TextureProbe::OpenEditor(*map), static_cast<VideoFieldMapEditorLink*>(editor));
    EXPECT_EQ(SubEditor("Coordinates")->AttachedObject(), map->GetGenerator());
    EXPECT_FALSE(Checked(bitmapPage, IDC_FILTER_NONE));
  }
  // After four refused objects the page must still drive the original texture, so a click has to
  // reach it.
  ClickControl(bitmapPage, IDC_FILTER_SUMMED_AREA);
  EXPECT_EQ(map->GetFilterMode(), kFilterSummedArea);
  generator->DeleteThis();
}

// Messages a page may get, each of which the editor would act on.
struct PageMessageCase {
  UINT message;
  WPARAM wParam;
};
// The low word of a spinner message's wParam is the control's ID. In the button-up message a high
// word of 1 means the drag is accepted and 0 that it is cancelled, so 0x10000 is added to the ID
// here.
const std::vector<PageMessageCase> kActiveMessages = {
    {WM_COMMAND, IDC_FILTER_NONE},       {WM_COMMAND, IDC_FIELD_ODD},
    {WM_PAINT, 0},                       {WM_LBUTTONDOWN, 0},
    {kSpinnerButtonDown, IDC_START_FRAME_SPIN},
    {kSpinnerChange, IDC_START_FRAME_SPIN},
    {kSpinnerButtonUp, 0x10000 | IDC_START_FRAME_SPIN},
    {kCustEditEnter, IDC_START_FRAME_EDIT}};

TEST_F(EditorTest, MessagesBeforeInitDialogAreAnsweredFalse) {
  Open();
  // Taken after opening, so that changes sent while the editor opens do not count against the
  // messages below.
  int changesBefore = TextureChanges();
  // Pages made from the templates but not yet told WM_INITDIALOG hold no editor.
  for (auto [templateId, proc] : {std::pair{IDD_BITMAP_PARAMETERS, &VideoFieldMapEditor::BitmapPageProc},
                                  std::pair{IDD_TIME_PARAMETERS, &VideoFieldMapEditor::TimePageProc}}) {
    const minihost::DialogTemplate* templ =
        minihost::ui::ModuleDialogTemplate(ModuleInstance(), templateId);
    ASSERT_NE(templ, nullptr);
    HWND page = CreatePageWindow(materialEditor.Window(), *templ, proc);
    for (const PageMessageCase& c : kActiveMessages) {
      EXPECT_EQ(SendPageMessage(page, c.message, c.wParam, 0), FALSE) << c.message;
    }
    DestroyHostWindow(page);
  }
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 0);
  EXPECT_EQ(minihost::CurrentHoldLog().accepts, 0);
  EXPECT_TRUE(materialEditor.RelayedMouse().empty());
  EXPECT_EQ(TextureChanges(), changesBefore);
  EXPECT_EQ(MaterialChanges(), 0);
  // The defaults are pyramidal and even, while the messages sent ask for "none" and odd, so a
  // command that got through would show here.
  EXPECT_EQ(map->GetFilterMode(), kFilterPyramidal);
  EXPECT_EQ(map->GetFieldOrder(), kFieldOrderEven);
}

TEST_F(EditorTest, MessagesAfterDestructionAreAnsweredFalse) {
  OpenAndShow();
  // Hands the editor over to the test but leaves the page windows standing, so they can still
  // receive messages once the editor is gone.
  ParamEditor* released = materialEditor.ReleaseEditor();
  ASSERT_EQ(released, editor);
  released->DeleteEditor();
  editor = nullptr;
  EXPECT_EQ(TextureProbe::OpenEditor(*map), nullptr);
  // The editor must clear the address it stored in each page, its sub-editors' pages included.
  // Otherwise the next message would be routed to a deleted object.
  EXPECT_EQ(GetWindowLongPtrA(bitmapPage, GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrA(timePage, GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrA(materialEditor.FindPage("Coordinates"), GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrA(materialEditor.FindPage("Output"), GWLP_USERDATA), 0);
  for (HWND page : {bitmapPage, timePage}) {
    for (const PageMessageCase& c : kActiveMessages) {
      EXPECT_EQ(SendPageMessage(page, c.message, c.wParam, 0), FALSE) << c.message;
    }
  }
  // What a user does on the pages now changes nothing.
  ClickControl(bitmapPage, IDC_FILTER_SUMMED_AREA);
  PressSpinner(TimeItem(IDC_START_FRAME_SPIN));
  DragSpinnerBy(TimeItem(IDC_START_FRAME_SPIN), 4);
  ReleaseSpinner(TimeItem(IDC_START_FRAME_SPIN), true);
  EXPECT_EQ(map->GetFilterMode(), kFilterPyramidal);
  EXPECT_EQ(map->GetStartTime(), 0);
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 0);
  EXPECT_EQ(TextureChanges(), 0);
  EXPECT_EQ(MaterialChanges(), 0);
  EXPECT_TRUE(materialEditor.RelayedMouse().empty());
}

TEST_F(EditorTest, MouseMessagesOfBothPagesAreRelayed) {
  OpenAndShow();
  std::vector<RelayedMouseMessage> expected;
  for (HWND page : {bitmapPage, timePage}) {
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
      // The answer is FALSE even though the message is relayed, so the return value says nothing
      // about the relay. In lParam the high word is y and the low word x, here 5 and 6.
      EXPECT_EQ(SendPageMessage(page, message, 1, 0x00050006), FALSE);
      expected.push_back({page, message, 1, 0x00050006});
    }
  }
  // An assert rather than an expect, because the loop below indexes the relayed list by the
  // expected size.
  ASSERT_EQ(materialEditor.RelayedMouse().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(materialEditor.RelayedMouse()[i].page, expected[i].page);
    EXPECT_EQ(materialEditor.RelayedMouse()[i].message, expected[i].message);
    EXPECT_EQ(materialEditor.RelayedMouse()[i].wParam, expected[i].wParam);
    EXPECT_EQ(materialEditor.RelayedMouse()[i].lParam, expected[i].lParam);
  }
}

TEST_F(EditorTest, SpinnerDragRunsInOneAcceptedHold) {
  OpenAndShow();
  HWND spinner = TimeItem(IDC_START_FRAME_SPIN);
  ASSERT_TRUE(PressSpinner(spinner));
  // OpenAndShow cleared the hold log, so this count starts from zero and the one hold comes from
  // the press.
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 1);
  ASSERT_TRUE(DragSpinnerBy(spinner, 3));
  ASSERT_TRUE(DragSpinnerBy(spinner, 2));
  // Every step stores; nobody is told until the release.
  EXPECT_EQ(map->GetStartTime(), 5 * minihost::kDefaultTicksPerFrame);
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 1);
  EXPECT_EQ(TextureChanges(), 0);
  EXPECT_EQ(MaterialChanges(), 0);
  // The release ends the hold under the name "Param Change" and sends the single notification for
  // both drag steps, 3 + 2 = 5 frames.
  ASSERT_TRUE(ReleaseSpinner(spinner, true));
  minihost::HoldLog log = minihost::CurrentHoldLog();
  EXPECT_EQ(log.accepts, 1);
  EXPECT_EQ(log.cancels, 0);
  EXPECT_EQ(log.entries, std::vector<std::string>{kParamChange});
  EXPECT_EQ(theHold.Holding(), 0);
  EXPECT_EQ(TextureChanges(), 1);
  EXPECT_EQ(MaterialChanges(), 1);
}

TEST_F(EditorTest, CancelledReleaseStillNotifies) {
  OpenAndShow();
  HWND spinner = TimeItem(IDC_PLAYBACK_RATE_SPIN);
  PressSpinner(spinner);
  DragSpinnerBy(spinner, 5);
  EXPECT_FLOAT_EQ(map->GetPlaybackRate(), 1.5f);
  // False cancels the hold, so no undo entry is left. The notification is still due, because the
  // drag steps changed the rate without telling anyone.
  ReleaseSpinner(spinner, false);
  minihost::HoldLog log = minihost::CurrentHoldLog();
  EXPECT_EQ(log.begins, 1);
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(log.accepts, 0);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(theHold.Holding(), 0);
  EXPECT_EQ(TextureChanges(), 1);
  EXPECT_EQ(MaterialChanges(), 1);
}

// A press begins a hold unconditionally, while a change begins one only if none is open. With the
// host's hold already there, the press gives the second begin and the drag step adds none.
TEST_F(EditorTest, PressBeginsAHoldEvenWhenOneIsOpenAndAChangeBeginsNone) {
  OpenAndShow();
  theHold.Begin();  // a hold the host opened
  HWND spinner = TimeItem(IDC_START_FRAME_SPIN);
  PressSpinner(spinner);
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 2);
  DragSpinnerBy(spinner, 1);
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 2);
  ReleaseSpinner(spinner, true);
  // The release ended only the inner hold that the press began. The outer one belongs to the test,
  // which must close it to bring Holding back to 0.
  theHold.Cancel();
  EXPECT_EQ(minihost::CurrentHoldLog().deepestNesting, 2);
  EXPECT_EQ(theHold.Holding(), 0);
}

TEST_F(EditorTest, TypedValueOpensAndAcceptsAHold) {
  OpenAndShow();
  // No button press comes first, so the change itself has to open the hold, and the enter message
  // then accepts it and notifies once.
  ASSERT_TRUE(EnterText(TimeItem(IDC_START_FRAME_EDIT), "12"));
  EXPECT_EQ(map->GetStartTime(), 12 * minihost::kDefaultTicksPerFrame);
  minihost::HoldLog log = minihost::CurrentHoldLog();
  EXPECT_EQ(log.begins, 1);  // the change found no hold open
  EXPECT_EQ(log.accepts, 1);
  EXPECT_EQ(log.entries, std::vector<std::string>{kParamChange});
  EXPECT_EQ(theHold.Holding(), 0);
  EXPECT_EQ(TextureChanges(), 1);
  EXPECT_EQ(MaterialChanges(), 1);
}

TEST_F(EditorTest, BitmapPageHandlesHoldMessagesToo) {
  OpenAndShow();
  struct Case {
    UINT message;
    WPARAM wParam;
    int begins, accepts, cancels, notifications;
  };
  // The counts are running totals, so the order of the rows matters. The first three are press,
  // change, accepted release; then a change with no press opens a second hold, which a release
  // without the high word cancels; the last change opens a third, which enter accepts. That makes
  // 3 begins, matched by 2 accepts and 1 cancel.
  for (Case c : {Case{kSpinnerButtonDown, 7, 1, 0, 0, 0}, Case{kSpinnerChange, 7, 1, 0, 0, 0},
                 Case{kSpinnerButtonUp, 0x10007, 1, 1, 0, 1},
                 Case{kSpinnerChange, 7, 2, 1, 0, 1}, Case{kSpinnerButtonUp, 7, 2, 1, 1, 2},
                 Case{kSpinnerChange, 7, 3, 1, 1, 2}, Case{kCustEditEnter, 7, 3, 2, 1, 3}}) {
    EXPECT_EQ(SendPageMessage(bitmapPage, c.message, c.wParam, 0), FALSE);
    minihost::HoldLog log = minihost::CurrentHoldLog();
    EXPECT_EQ(log.begins, c.begins) << c.message;
    EXPECT_EQ(log.accepts, c.accepts) << c.message;
    EXPECT_EQ(log.cancels, c.cancels) << c.message;
    EXPECT_EQ(TextureChanges(), c.notifications) << c.message;
    EXPECT_EQ(MaterialChanges(), c.notifications) << c.message;
  }
  EXPECT_EQ(theHold.Holding(), 0);
  // Nothing about the texture's settings changes through them.
  EXPECT_EQ(map->GetStartTime(), 0);
}

TEST_F(EditorTest, UnlistedMessagesAreAnsweredFalse) {
  OpenAndShow();
  for (HWND page : {bitmapPage, timePage}) {
    for (UINT message : {0u, 2u, 256u, 1623u, 1627u, 1708u, 1710u, 0x7FFFu}) {
      EXPECT_EQ(SendPageMessage(page, message, 0, 0), FALSE) << message;
    }
  }
  // Handled messages are answered FALSE as well, so the answer alone does not prove that these
  // were ignored. The empty hold log and relay list do that for holds and mouse messages.
  EXPECT_EQ(minihost::CurrentHoldLog().begins, 0);
  EXPECT_TRUE(materialEditor.RelayedMouse().empty());
}

}  // namespace
}  // namespace editor_test

// The material editor: pages from a module's templates, their titles and rolled-up state, the
// mouse relay, the edit time, and the editors of the default generator and output stage.
#include "minihost/ui/material_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/uvgen.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/host_object_editor.h"
#include "minihost/ui/mapping_editors.h"
#include "minihost/ui/user_actions.h"
#include "minihost/ui/window_styles.h"
#include "resources/resource.h"
#include "tests/support/linked_module.h"
#include "tests/support/page_tables.h"
#include "tests/support/recording_page.h"

namespace {

using namespace minihost::ui;
using testing_support::LinkedKestrumModule;
using testing_support::RecordedPageMessages;
using testing_support::RecordingPageProc;

// The page's controls follow the template's table in order, each where the table puts it.
void ExpectControls(HWND page, const testing_support::PageTable& table) {
  const std::vector<testing_support::PageControl>& expected = table.controls;
  // Fatal, because the loop indexes the children by the table's length.
  ASSERT_EQ(page->children.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const HostWindow& w = *page->children[i];
    const testing_support::PageControl& e = expected[i];
    SCOPED_TRACE("control " + std::to_string(i));
    EXPECT_EQ(w.id, e.id);
    EXPECT_TRUE(IsWindowClass(page->children[i].get(), e.windowClass)) << w.windowClass;
    EXPECT_EQ(w.text, e.text);
    EXPECT_EQ(w.x, e.x);
    EXPECT_EQ(w.y, e.y);
    EXPECT_EQ(w.width, e.width);
    EXPECT_EQ(w.height, e.height);
  }
}

// Each test gets a fresh editor, as the framework builds a new fixture object per test. The
// recorded messages are shared by all of them.
class MaterialEditorTest : public ::testing::Test {
 protected:
  // Messages of an earlier test would otherwise be counted in this one, for example where exactly
  // one WM_INITDIALOG is expected.
  void SetUp() override { RecordedPageMessages().clear(); }

  // May be called several times in one test. Each call adds a separate page with the same title,
  // so tests tell pages apart by window or position.
  HWND AddBitmapPage(int flags = 0) {
    return editor.AddParamPage(LinkedKestrumModule(), IDD_BITMAP_PARAMETERS, RecordingPageProc,
                               "Bitmap Parameters", kUserValue, flags);
  }

  // Not zero, so a user value lost on the way to the page procedure would show.
  static constexpr LPARAM kUserValue = 0x5EED;
  MaterialEditor editor;
};

TEST_F(MaterialEditorTest, BitmapPageHasTheControlsOfTemplate1040) {
  HWND page = AddBitmapPage();
  ASSERT_NE(page, nullptr);
  ExpectControls(page, testing_support::BitmapPageTable());
  // ExpectControls does not look at styles, so the button kinds are checked separately here.
  for (int id : {1035, 1036, 1037, 1124, 1125, 1043, 1045, 1046}) {
    EXPECT_TRUE(IsButtonKind(FindControl(page, id), kButtonAutoRadio)) << id;
  }
  EXPECT_TRUE(IsButtonKind(FindControl(page, 1033), kButtonPush));
}

TEST_F(MaterialEditorTest, TimePageHasTheControlsOfTemplate1051) {
  // The page is added rolled up, and its controls must exist all the same.
  HWND page = editor.AddParamPage(LinkedKestrumModule(), IDD_TIME_PARAMETERS, RecordingPageProc,
                                  "Time and fieldorder", kUserValue, kPageRolledUp);
  ASSERT_NE(page, nullptr);
  ExpectControls(page, testing_support::TimePageTable());
}

TEST_F(MaterialEditorTest, AddParamPageSendsInitDialogWithTheUserValue) {
  HWND page = AddBitmapPage();
  auto init = testing_support::RecordedPageMessages(WM_INITDIALOG);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].window, page);
  EXPECT_EQ(init[0].lParam, kUserValue);
  // The unfiltered list is used here: no message of another kind may reach the page before
  // WM_INITDIALOG.
  EXPECT_EQ(RecordedPageMessages().front().message, static_cast<UINT>(WM_INITDIALOG));
  // wParam: the first control that takes the focus.
  EXPECT_EQ(init[0].wParam, reinterpret_cast<WPARAM>(FindControl(page, 1033)));
  EXPECT_EQ(page->parent, editor.Window());
}

TEST_F(MaterialEditorTest, MissingTemplatesGiveNoPage) {
  // Two separate causes: a template id the module does not have, and no module at all.
  EXPECT_EQ(editor.AddParamPage(LinkedKestrumModule(), 4242, RecordingPageProc, "x", 0, 0),
            nullptr);
  EXPECT_EQ(editor.AddParamPage(nullptr, IDD_BITMAP_PARAMETERS, RecordingPageProc, "x", 0, 0),
            nullptr);
  EXPECT_TRUE(editor.Pages().empty());
  // The page procedure must not have been called either, not just the page list left empty.
  EXPECT_TRUE(RecordedPageMessages().empty());
}

TEST_F(MaterialEditorTest, PagesKeepTitleOrderAndRolledUpState) {
  // Both pages come from the same template and differ only in the flag, so any difference below is
  // due to the rolled-up state.
  HWND open = AddBitmapPage(0);
  HWND closed = AddBitmapPage(kPageRolledUp);
  ASSERT_EQ(editor.Pages().size(), 2u);
  EXPECT_EQ(editor.Pages()[0].window, open);
  EXPECT_EQ(editor.Pages()[1].window, closed);
  EXPECT_EQ(editor.Pages()[0].title, "Bitmap Parameters");
  EXPECT_EQ(editor.IsPageRolledUp(open), 0);
  EXPECT_EQ(editor.IsPageRolledUp(closed), 1);
  // A closed page is neither painted nor reachable by clicks until it is opened.
  EXPECT_EQ(editor.PaintPendingPages(), 1);
  EXPECT_FALSE(ClickControl(closed, 1035));
  // Opening the page makes it reachable at once: the click refused above now succeeds on the same
  // control.
  editor.SetPageRolledUp(closed, false);
  EXPECT_EQ(editor.IsPageRolledUp(closed), 0);
  EXPECT_TRUE(ClickControl(closed, 1035));
  // The return value counts the pages painted. The first page was painted by the earlier call, so
  // only the newly opened one is left, and the next call finds nothing to do.
  EXPECT_EQ(editor.PaintPendingPages(), 1);
  EXPECT_EQ(editor.PaintPendingPages(), 0);
  auto paints = testing_support::RecordedPageMessages(WM_PAINT);
  ASSERT_EQ(paints.size(), 2u);
  // One paint each, in the order the pages became paintable.
  EXPECT_EQ(paints[0].window, open);
  EXPECT_EQ(paints[1].window, closed);
}

TEST_F(MaterialEditorTest, DeleteParamPageRemovesThePage) {
  HWND first = AddBitmapPage();
  HWND second = AddBitmapPage();
  editor.DeleteParamPage(first);
  // The handle is still used after the deletion, here and in the second DeleteParamPage, but only
  // as a value to look up.
  EXPECT_FALSE(IsLiveWindow(first));
  ASSERT_EQ(editor.Pages().size(), 1u);
  // The remaining page moves up to index 0, so positions in Pages() do not survive a deletion.
  EXPECT_EQ(editor.Pages()[0].window, second);
  editor.DeleteParamPage(first);  // already gone: nothing happens
  EXPECT_EQ(editor.Pages().size(), 1u);
}

TEST_F(MaterialEditorTest, RecordsMouseRelayMaterialChangesAndKeepsTheTime) {
  HWND page = AddBitmapPage();
  // A mouse message packs its position into lParam, x in the low word and y in the high word:
  // 0x00100020 is x = 32, y = 16. The relay has to pass it on unchanged.
  editor.RelayPageMouse(page, WM_LBUTTONDOWN, 1, 0x00100020);
  ASSERT_EQ(editor.RelayedMouse().size(), 1u);
  EXPECT_EQ(editor.RelayedMouse()[0].page, page);
  EXPECT_EQ(editor.RelayedMouse()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(editor.RelayedMouse()[0].wParam, 1u);
  EXPECT_EQ(editor.RelayedMouse()[0].lParam, 0x00100020);
  EXPECT_EQ(editor.MaterialChangedCount(), 0);
  editor.NotifyMaterialChanged();
  editor.NotifyMaterialChanged();
  // Each notification counts; two in a row are not merged into one.
  EXPECT_EQ(editor.MaterialChangedCount(), 2);
  EXPECT_EQ(editor.CurrentEditTime(), 0);
  editor.SetCurrentEditTime(480);
  EXPECT_EQ(editor.CurrentEditTime(), 480);
}

TEST_F(MaterialEditorTest, GeneratorAndOutputStageEditorsHaveAPageEach) {
  // The test owns the objects it creates here and frees them with DeleteThis at the end. The
  // editors only refer to them.
  UVGen* generator = GetNewDefaultUVGen();
  TextureOutput* output = GetNewDefaultTextureOutput();
  ParamEditor* generatorEditor = CreateGeneratorEditor(generator, editor.Window(), &editor);
  ParamEditor* outputEditor = CreateOutputStageEditor(output, editor.Window(), &editor);
  // Creating an editor adds its page to the material editor, so page order follows the order of
  // the two calls above.
  ASSERT_EQ(editor.Pages().size(), 2u);
  EXPECT_EQ(editor.Pages()[0].title, kGeneratorPageTitle);
  EXPECT_EQ(editor.Pages()[1].title, kOutputStagePageTitle);
  EXPECT_EQ(generatorEditor->AttachedObject(), generator);
  EXPECT_EQ(generatorEditor->EditorClassID(), generator->ClassID());
  CStr name;
  generator->GetClassDisplayName(name);
  EXPECT_EQ(ControlText(FindControl(editor.Pages()[0].window, kHostObjectNameControl)),
            name.data());

  generatorEditor->SetEditTime(320);
  // static_cast does no check at run time: it relies on CreateGeneratorEditor returning a
  // HostObjectEditor.
  EXPECT_EQ(static_cast<HostObjectEditor*>(generatorEditor)->EditTime(), 320);
  // An object of another kind is not followed.
  generatorEditor->AttachObject(output);
  EXPECT_EQ(generatorEditor->AttachedObject(), generator);
  UVGen* other = GetNewDefaultUVGen();
  // Attaching another generator replaces the first without freeing it, which is why both are
  // deleted below.
  generatorEditor->AttachObject(other);
  EXPECT_EQ(generatorEditor->AttachedObject(), other);

  // Fetched before the editors are deleted, because the handle is used again afterwards.
  HWND page = editor.Pages()[0].window;
  // A mouse message sent to the page must arrive in the material editor's relay, which shows that
  // the page procedure finds its editor.
  SendPageMessage(page, WM_MOUSEMOVE, 0, 7);
  ASSERT_EQ(editor.RelayedMouse().size(), 1u);
  // The editors go before the objects they are attached to.
  generatorEditor->DeleteEditor();
  outputEditor->DeleteEditor();
  // With the user data cleared, the page no longer leads to the deleted editor. The same mouse
  // message now returns FALSE and the relay count stays at one.
  EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), 0);
  EXPECT_EQ(SendPageMessage(page, WM_MOUSEMOVE, 0, 7), FALSE);
  EXPECT_EQ(editor.RelayedMouse().size(), 1u);
  generator->DeleteThis();
  other->DeleteThis();
  output->DeleteThis();
}

}  // namespace

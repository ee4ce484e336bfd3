// The file button and the reload of the "Bitmap Parameters" page with real image files: the
// chosen file, a cancelled dialog, names that load nothing, and files that change or go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/bitmap.h"
#include "minihost/bmm/file_chooser.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_probe.h"

namespace editor_test {
namespace {

using testing_support::ImageShape;
using testing_support::WriteSolidImage;

// Runs the file and reload buttons against small images written to a temporary folder, with a
// scripted answer in place of the host's file dialog. A test prepares the map, opens the page,
// calls AnswerDialog and then ChooseFile, and compares the map, the controls and the change counts
// with values taken just before the click. The page has to be open before ChooseFile, because the
// click goes to its window. A load from either button forces the alpha source to match the image,
// while a load the texture does itself only corrects a setting of image alpha.
constexpr ImageShape kRgb{4, 4, 3, 8};
constexpr ImageShape kRgba{4, 4, 4, 8};
constexpr const char* kErrorTitle = "Bitmap Texture Error";

class FileSelectionTest : public EditorTest {
 protected:
  // The chooser is held outside the fixture and its lambda captures this, so it is removed before
  // the fixture goes; otherwise a later dialog could call into a destroyed object.
  void TearDown() override {
    minihost::bmm::SetFileChooser(nullptr);
    EditorTest::TearDown();
  }

  // Returns the full path. Writing the same name again replaces the image under an unchanged path,
  // which the reload test depends on.
  std::string Image(const std::string& name, const ImageShape& shape) {
    return WriteSolidImage(folder.Path() / name, shape, {10, 20, 30, 40});
  }

  // The file dialog will answer name (or be cancelled) and record how it was asked.
  void AnswerDialog(std::optional<std::string> name) {
    // The answer is captured by value because the lambda runs later, on the click, when the
    // argument no longer exists.
    minihost::bmm::SetFileChooser([this, name](BitmapInfo& info, const char* title) {
      dialogTitle = title != nullptr ? title : "";
      // Setting the mode returns the previous one, so this records whether the editor had already
      // silenced the host. It also leaves the mode at 1, so a later reading of 0 shows that the
      // editor put the old mode back.
      silentWhileOpen = TheManager->SetSilentMode(1);
      ++dialogs;
      // Only nullopt counts as a cancel. An empty string is still an answer and is stored as the
      // chosen name.
      if (!name) return false;
      info.SetName(name->c_str());
      return true;
    });
  }

  void ChooseFile() { ASSERT_TRUE(ClickControl(bitmapPage, IDC_BITMAP_NAME)); }

  testing_support::TempDir folder;
  std::string dialogTitle;
  // -1 is neither mode, so it shows that no dialog has asked yet.
  int silentWhileOpen = -1;
  int dialogs = 0;
};

TEST_F(FileSelectionTest, CancelledSelectionChangesNothing) {
  std::string original = Image("original.png", kRgba);
  map->SetMapName(original.c_str());
  map->LoadMapFiles(0);
  ASSERT_NE(TextureProbe::GetBitmap(*map), nullptr);
  OpenAndShow();
  // Choosing this file would force image alpha, since it has an alpha channel. RGB intensity is
  // picked so that a rule applied despite the cancel would be seen.
  ClickControl(bitmapPage, IDC_ALPHA_RGB_INTENSITY);
  // Taken after the click on the radio button, so that only what the dialog causes is compared.
  int changes = TextureChanges();
  Bitmap* loaded = TextureProbe::GetBitmap(*map);

  AnswerDialog(std::nullopt);
  ChooseFile();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(dialogTitle, "Select Bitmap Image File");
  EXPECT_EQ(silentWhileOpen, 1);
  EXPECT_EQ(TheManager->SetSilentMode(0), 0);  // restored after the dialog
  EXPECT_EQ(TextureProbe::GetBitmap(*map), loaded);
  EXPECT_EQ(std::string(map->GetMapName()), original);
  EXPECT_EQ(ControlText(BitmapItem(IDC_BITMAP_NAME)), "original.png");
  EXPECT_EQ(map->GetAlphaSource(), kAlphaSourceRgbIntensity);
  EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_RGB_INTENSITY));
  EXPECT_EQ(TextureChanges(), changes);
  EXPECT_EQ(MaterialChanges(), 0);
  EXPECT_TRUE(minihost::MessageBoxLog().empty());
}

TEST_F(FileSelectionTest, ChosenFileLoadsAndForcesTheAlphaSource) {
  struct Case {
    const char* file;
    ImageShape shape;
    int32_t before;
    int32_t after;
    bool imageAlphaEnabled;
  };
  // In each case the setting before differs from the one after, so leaving it alone cannot pass.
  // Files with alpha must end at image alpha and the others at none, whatever was set.
  for (Case c : {Case{"with_alpha.png", kRgba, kAlphaSourceRgbIntensity, kAlphaSourceImage, true},
                 Case{"with_alpha.tga", kRgba, kAlphaSourceNone, kAlphaSourceImage, true},
                 Case{"without_alpha.png", kRgb, kAlphaSourceImage, kAlphaSourceNone, false},
                 Case{"without_alpha.tif", kRgb, kAlphaSourceRgbIntensity, kAlphaSourceNone,
                      false}}) {
    SCOPED_TRACE(c.file);
    std::string file = Image(c.file, c.shape);
    // The flag starts out set even for files without alpha, so a disabled image alpha button in
    // the last two cases has to come from the load.
    map->GetBitmapInfo().flags = kBitmapInfoHasAlpha;
    map->SetAlphaSource(c.before);
    OpenAndShow();
    // The map and both counters live through all four cases, so each case compares with its own
    // starting values.
    int changes = TextureChanges();
    int materialChanges = MaterialChanges();
    AnswerDialog(file);
    materialEditor.SetCurrentEditTime(0);
    ChooseFile();
    EXPECT_EQ(std::string(map->GetMapName()), file);
    EXPECT_NE(TextureProbe::GetBitmap(*map), nullptr);
    EXPECT_EQ(ControlText(BitmapItem(IDC_BITMAP_NAME)), c.file);
    EXPECT_EQ(map->GetAlphaSource(), c.after);
    EXPECT_EQ(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)), c.imageAlphaEnabled);
    // This relies on the alpha buttons' ids running in the same order as the alpha source values.
    EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_FIRST + c.after));
    // The load changes the name, the bitmap and the alpha source, but the watcher must hear of it
    // just once.
    EXPECT_EQ(TextureChanges(), changes + 1);
    EXPECT_EQ(MaterialChanges(), materialChanges + 1);
    EXPECT_TRUE(minihost::MessageBoxLog().empty());
    materialEditor.CloseEditor();
  }
}

TEST_F(FileSelectionTest, ChosenNameThatLoadsNothingIsReportedInFull) {
  // Longer than the 259 characters a name may have, in folders that do not exist.
  std::filesystem::path deep = folder.Path();
  // Six folders, a to f, of 50 characters each give 300 before the separators and the file name
  // are added.
  for (char c = 'a'; c < 'g'; ++c) deep /= std::string(50, c);
  std::string longName = (deep / "missing.png").string();
  ASSERT_GT(longName.size(), 300u);
  std::string missing = (folder.Path() / "missing.png").string();
  // The empty name, the overlong name and the short missing one must all take the same path: one
  // message, nothing loaded, one notification.
  for (const std::string& name : {std::string(), longName, missing}) {
    SCOPED_TRACE(name.size());
    // Cleared for each name, so that the single box expected below belongs to this case.
    minihost::ClearMessageBoxLog();
    OpenAndShow();
    int materialChanges = MaterialChanges();
    AnswerDialog(name);
    ChooseFile();
    auto boxes = minihost::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid File Name: " + name);
    EXPECT_EQ(boxes[0].title, kErrorTitle);
    // Without an owner window, MB_TASKMODAL is what keeps the user from working in the thread's
    // other top-level windows while the box is open.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TASKMODAL));
    EXPECT_EQ(TextureProbe::GetBitmap(*map), nullptr);
    // Nothing is loaded, so nothing offers image alpha.
    EXPECT_EQ(map->GetAlphaSource(), kAlphaSourceNone);
    EXPECT_FALSE(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)));
    // A choice that loads nothing still counts as a change of the material.
    EXPECT_EQ(MaterialChanges(), materialChanges + 1);
    materialEditor.CloseEditor();
  }
}

TEST_F(FileSelectionTest, FileThatCannotBeReadGivesNoInvalidNameMessage) {
  // The file exists and starts like a PNG but ends after seven bytes, so the name is valid and
  // only the decoding fails.
  std::string damaged = testing_support::WriteBytes(folder.Path() / "damaged.png",
                                                    {0x89, 'P', 'N', 'G', 1, 2, 3});
  OpenAndShow();
  AnswerDialog(damaged);
  ChooseFile();
  EXPECT_EQ(TextureProbe::GetBitmap(*map), nullptr);
  // Other messages are allowed here, and so is an empty log; only the text about an invalid name
  // is ruled out.
  for (const auto& box : minihost::MessageBoxLog()) {
    EXPECT_EQ(box.text.find("Invalid File Name"), std::string::npos) << box.text;
  }
}

TEST_F(FileSelectionTest, ReloadReadsTheFileAgainAndForcesTheRule) {
  std::string file = Image("changing.png", kRgb);
  OpenAndShow();
  AnswerDialog(file);
  ChooseFile();
  ASSERT_EQ(map->GetAlphaSource(), kAlphaSourceNone);
  // The first load forced none. The user's own choice is set over it, so that the reload has
  // something to override.
  ClickControl(bitmapPage, IDC_ALPHA_RGB_INTENSITY);
  // Changes only the button's text, not the map's name. The reload must therefore take the path
  // from the map, and any rewriting of the caption would show.
  SetDlgItemTextA(bitmapPage, IDC_BITMAP_NAME, "left alone");
  Image("changing.png", kRgba);  // the file on disk now has alpha
  int changes = TextureChanges();
  int materialChanges = MaterialChanges();
  ASSERT_TRUE(ClickControl(bitmapPage, IDC_RELOAD));
  EXPECT_NE(TextureProbe::GetBitmap(*map), nullptr);
  EXPECT_EQ(map->GetAlphaSource(), kAlphaSourceImage);
  EXPECT_TRUE(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)));
  EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_IMAGE));
  EXPECT_EQ(ControlText(BitmapItem(IDC_BITMAP_NAME)), "left alone");  // the reload shows no name
  EXPECT_EQ(TextureChanges(), changes + 1);
  EXPECT_EQ(MaterialChanges(), materialChanges + 1);
  EXPECT_EQ(dialogs, 1);  // no dialog for a reload
}

TEST_F(FileSelectionTest, ReloadOfAFileThatHasGoneShowsNothing) {
  std::string file = Image("gone.png", kRgba);
  OpenAndShow();
  AnswerDialog(file);
  ChooseFile();
  ASSERT_NE(TextureProbe::GetBitmap(*map), nullptr);
  std::filesystem::remove(file);
  // Drops whatever the first load may have logged, so the empty log below speaks for the reload
  // alone.
  minihost::ClearMessageBoxLog();
  int materialChanges = MaterialChanges();
  ASSERT_TRUE(ClickControl(bitmapPage, IDC_RELOAD));
  EXPECT_EQ(TextureProbe::GetBitmap(*map), nullptr);
  EXPECT_TRUE(minihost::MessageBoxLog().empty());
  // The reload finds no file, yet this value must stay 0.
  EXPECT_EQ(TextureProbe::GetFileNotFound(*map), 0);
  EXPECT_EQ(MaterialChanges(), materialChanges + 1);
}

TEST_F(FileSelectionTest, LoadByTheTextureAppliesTheRuleWithoutForcing) {
  std::string file = Image("plain.png", kRgb);
  struct Case {
    int32_t before;
    int32_t after;
  };
  // Only a setting of image alpha is the texture's business here; otherwise the controls are
  // left as they were.
  for (Case c : {Case{kAlphaSourceImage, kAlphaSourceNone},
                 Case{kAlphaSourceRgbIntensity, kAlphaSourceRgbIntensity}}) {
    // Drops the bitmap of the previous case, so that each case starts with nothing loaded.
    map->FreeBitmap();
    map->SetMapName(file.c_str());
    map->GetBitmapInfo().flags = kBitmapInfoHasAlpha;  // as the last image left them
    map->SetAlphaSource(c.before);
    OpenAndShow();
    // Confirms that the flag set above enables the button, so that a disabled button later is the
    // work of the load.
    ASSERT_TRUE(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)));
    map->LoadMapFiles(0);  // the host's request before a render
    ASSERT_NE(TextureProbe::GetBitmap(*map), nullptr);
    EXPECT_EQ(map->GetAlphaSource(), c.after) << c.before;
    // With image alpha set, the plain file turns the setting to none and disables the button. With
    // RGB intensity set, the button stays enabled although the new image has no alpha.
    EXPECT_EQ(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)), c.before != kAlphaSourceImage)
        << c.before;
    EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_FIRST + c.after)) << c.before;
    materialEditor.CloseEditor();
  }
}

}  // namespace
}  // namespace editor_test

// The manager's own services: silent mode and the error display, the last error, the file
// chooser behind SelectFileInputEx, the files a description names, and pixel storage bounds.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/mtlbase.h"
#include "minihost/bmm/file_chooser.h"
#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

using testing_support::TempDir;

// Exercises TheManager and the description and bitmap objects around it, largely through failing
// or borderline calls. The manager and the installed file chooser are shared by the whole program,
// so tests that change them have to think of the next test: the silent mode is put back here, and
// a fixture puts the chooser back. Failures are observed in three places: the returned status,
// LastError and the messages gathered by ShownErrors. The pixel test at the end works on a loaded
// bitmap and checks both the answer of each call and the memory around it.
TEST(SilentModeTest, AnswersTheModeSetBefore) {
  int original = TheManager->SetSilentMode(0);
  EXPECT_EQ(TheManager->SetSilentMode(1), 0);
  EXPECT_EQ(TheManager->SetSilentMode(1), 1);
  EXPECT_EQ(TheManager->SetSilentMode(0), 1);
  EXPECT_EQ(TheManager->SetSilentMode(0), 0);
  TheManager->SetSilentMode(original);
}

// Silent mode hides the manager's display, never the status or the last error.
TEST(SilentModeTest, HidesTheDisplayButNotTheStatus) {
  TempDir dir;
  testing_support::WriteSolidImage(dir.Path() / "a.png", {2, 2, 3, 8}, {1, 1, 1, 0});
  std::string list = testing_support::WriteTextLines(dir.Path() / "l.ifl", {"a.png", "b.png"});
  testing_support::WriteSolidImage(dir.Path() / "b.png", {2, 2, 3, 8}, {2, 2, 2, 0});
  for (int silent : {0, 1}) {
    SCOPED_TRACE(silent);
    // Created anew in each pass, so the messages counted below belong to this pass alone.
    ShownErrors errors;
    TheManager->SetSilentMode(silent);
    // The name differs per pass, so an error text left over from the first pass cannot satisfy the
    // check in the second.
    std::string missing = dir.File("missing" + std::to_string(silent) + ".png");
    Loaded failed = Load(missing);
    EXPECT_EQ(failed.status, kBmmNoFile);
    EXPECT_NE(std::string(TheManager->LastError()).find(missing), std::string::npos);
    Loaded loaded = Load(list);
    ASSERT_NE(loaded.bitmap, nullptr);
    // The list is already loaded and shows a.png. Moving b.png away makes only the move to frame 1
    // fail, and renaming it back lets the next pass start from the same files.
    std::filesystem::rename(dir.Path() / "b.png", dir.Path() / "c.png");
    EXPECT_EQ(GoTo(loaded, 1), kBmmBadFrame);
    std::filesystem::rename(dir.Path() / "c.png", dir.Path() / "b.png");
    EXPECT_NE(std::string(TheManager->LastError()).find(dir.File("b.png")), std::string::npos);
    if (silent != 0) {
      EXPECT_TRUE(errors.shown.empty());
    } else {
      // One message for the failed load and one for the failed frame move, in that order. The size
      // must hold before the elements are indexed.
      ASSERT_EQ(errors.shown.size(), 2u);
      EXPECT_NE(errors.shown[0].find(missing), std::string::npos);
      EXPECT_NE(errors.shown[1].find(dir.File("b.png")), std::string::npos);
    }
  }
}

// A null description or status word is answered, not followed.
TEST(LoadTest, NullArgumentsAnswerAStatus) {
  ShownErrors errors;
  BitmapStatus status = 0;
  EXPECT_EQ(TheManager->Load(nullptr, &status), nullptr);
  EXPECT_EQ(status, kBmmNoFile);
  BitmapInfo info;
  EXPECT_EQ(TheManager->Load(&info, nullptr), nullptr);
  // The description now has a device but still no file name. The status stays kBmmNoFile, and the
  // error text has to mention the device.
  info.SetDevice("camera");
  EXPECT_EQ(TheManager->Load(&info, &status), nullptr);
  EXPECT_EQ(status, kBmmNoFile);
  EXPECT_NE(std::string(TheManager->LastError()).find("camera"), std::string::npos);
}

// Gives each test an empty chooser and puts the earlier one back afterwards. SetFileChooser
// returns the chooser it replaces, so the member initializer both installs the empty one and saves
// the old one for the destructor.
class ChooserTest : public testing::Test {
 protected:
  ~ChooserTest() override { minihost::bmm::SetFileChooser(previous); }
  minihost::bmm::FileChooser previous = minihost::bmm::SetFileChooser({});
};

TEST_F(ChooserTest, WithoutAChooserEverySelectionIsCancelled) {
  BitmapInfo info;
  info.SetName("kept.png");
  EXPECT_EQ(TheManager->SelectFileInputEx(&info, nullptr, "Title", 0), 0);
  EXPECT_STREQ(info.Name(), "kept.png");
  EXPECT_EQ(TheManager->SelectFileInputEx(nullptr, nullptr, "Title", 0), 0);
}

TEST_F(ChooserTest, AChoiceNamesTheFileACancelChangesNothing) {
  std::vector<std::string> titles;
  bool choose = true;
  // Captures by reference, so changing choose later alters the answer of the chooser already
  // installed. It edits the description before answering, which gives a cancel something to
  // discard.
  minihost::bmm::SetFileChooser([&](BitmapInfo& info, const char* title) {
    titles.push_back(title);
    info.SetName("chosen.png");
    info.width = 77;
    return choose;
  });
  BitmapInfo info;
  info.SetName("before.png");
  EXPECT_NE(TheManager->SelectFileInputEx(&info, nullptr, "Select Bitmap Image File", 0), 0);
  EXPECT_STREQ(info.Name(), "chosen.png");
  EXPECT_EQ(info.width, 77);
  choose = false;
  info.SetName("before.png");
  info.width = 0;
  // The title is null here, yet the chooser builds a std::string from what it receives, so it must
  // be handed a valid pointer.
  EXPECT_EQ(TheManager->SelectFileInputEx(&info, nullptr, nullptr, 0), 0);
  EXPECT_STREQ(info.Name(), "before.png");  // the chooser's edits of a cancel are dropped
  EXPECT_EQ(info.width, 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Select Bitmap Image File", ""}));
}

TEST_F(ChooserTest, AChooserThatThrowsIsACancel) {
  // Throws an int, so a handler for std::exception alone would not stop it.
  minihost::bmm::SetFileChooser([](BitmapInfo&, const char*) -> bool { throw 1; });
  BitmapInfo info;
  EXPECT_EQ(TheManager->SelectFileInputEx(&info, nullptr, "t", 0), 0);
}

// Copies each name into its own string, so the results do not depend on the caller's pointer after
// AddName returns.
class RecordedNames : public NameEnumCallback {
 public:
  void AddName(const char* name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

// Collects the names EnumAuxFiles reports for a description that has only its name set, in the
// order of the calls.
std::vector<std::string> AuxFiles(const std::string& name) {
  BitmapInfo info;
  info.SetName(name.c_str());
  RecordedNames recorded;
  info.EnumAuxFiles(recorded, 0);
  return recorded.names;
}

TEST(EnumAuxFilesTest, ListsTheFileOrTheListAndEveryImageItNames) {
  TempDir dir;
  std::string image = testing_support::WriteSolidImage(dir.Path() / "a.png", {1, 1, 3, 8}, {});
  // Only a.png exists on disk. It is listed twice, with different repeat counts, to show that
  // duplicates are merged, and the upper-case extension must still be taken as a list.
  std::string list = testing_support::WriteTextLines(
      dir.Path() / "l.IFL", {"; frames", "a.png 3", "sub/b.png", "a.png", "missing.png 2"});
  EXPECT_EQ(AuxFiles(image), std::vector<std::string>{image});
  // Each image once, in list order, missing ones too: they are what the list needs.
  EXPECT_EQ(AuxFiles(list),
            (std::vector<std::string>{list, dir.File("a.png"), dir.File("sub/b.png"),
                                      dir.File("missing.png")}));
  EXPECT_EQ(AuxFiles(""), std::vector<std::string>{});
  // A list that cannot be read names only itself.
  std::string gone = dir.File("gone.ifl");
  EXPECT_EQ(AuxFiles(gone), std::vector<std::string>{gone});
  // A list that names itself is reported once, and the enumeration has to end.
  std::string self = testing_support::WriteTextLines(dir.Path() / "self.ifl", {"self.ifl"});
  EXPECT_EQ(AuxFiles(self), std::vector<std::string>{self});
}

// Row reads and writes inside the image answer 1; any span reaching outside answers 0 and
// touches nothing, including spans whose end would overflow.
TEST(PixelSpanTest, OnlySpansInsideTheImageAreReadOrWritten) {
  constexpr int kW = 5;
  constexpr int kH = 3;
  TempDir dir;
  std::string file =
      testing_support::WriteSolidImage(dir.Path() / "a.png", {kW, kH, 4, 16}, {1, 2, 3, 4});
  Loaded loaded = Load(file);
  ASSERT_NE(loaded.bitmap, nullptr);
  struct Case {
    int x, y, count;
    int answer;
  };
  // The start may equal the width if the count is 0: {5, 0, 0} answers 1, but {6, 0, 0} answers 0.
  // In {1, 0, INT_MAX} the sum of start and count does not fit an int, so a plain comparison of
  // that sum with the width would be unreliable.
  const Case cases[] = {
      {0, 0, kW, 1},      {4, 2, 1, 1},       {2, 1, 3, 1},       {5, 0, 0, 1},
      {0, 0, 0, 1},       {0, 0, kW + 1, 0},  {4, 0, 2, 0},       {-1, 0, 1, 0},
      {0, -1, 1, 0},      {0, kH, 1, 0},      {6, 0, 0, 0},       {0, 0, -1, 0},
      {1, 0, INT_MAX, 0}, {INT_MAX, 0, 1, 0}, {INT_MIN, 0, 1, 0}, {0, INT_MAX, 1, 0},
  };
  const BMM_Color_64 stored{1, 2, 3, 4};
  const BMM_Color_64 sentinel{9, 9, 9, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " count " << c.count);
    // One element more than a row, so even a full-row read leaves an element that must keep the
    // sentinel.
    std::vector<BMM_Color_64> buffer(kW + 1, sentinel);
    EXPECT_EQ(loaded.bitmap->Storage()->ReadPixels(c.x, c.y, c.count, buffer.data()), c.answer);
    for (size_t i = 0; i < buffer.size(); ++i) {
      // For {2, 1, 3}, elements 0 to 2 hold the stored pixel and 3 to 5 the sentinel. A refused
      // read leaves all six as they were.
      bool read = c.answer == 1 && static_cast<int>(i) < c.count;
      EXPECT_EQ(buffer[i], read ? stored : sentinel) << i;
    }
    // After a refused read the buffer still holds sentinels, so a refused write that touched the
    // image would show up as nines in the next check.
    EXPECT_EQ(loaded.bitmap->PutPixels(c.x, c.y, c.count, buffer.data()), c.answer);
    EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {1, 2, 3, 4}));  // wrote back what it read
  }
  // Starting at x 3, two pixels end exactly at the width of 5 in the last row. The pixel at x 2
  // must keep its old value.
  const BMM_Color_64 written[2] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  ASSERT_EQ(loaded.bitmap->PutPixels(3, 2, 2, written), 1);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 3, 2), written[0]);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 4, 2), written[1]);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 2, 2), (BMM_Color_64{1, 2, 3, 4}));
}

}  // namespace
}  // namespace bmm_tests

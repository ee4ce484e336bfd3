// minihost edit, run as a person runs it from a shell: actions on the editor's pages, the
// settings printed afterwards, message boxes, the saved scene and what render makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;

// Binary mode keeps the bytes untranslated, so two renders can be compared exactly. A file that
// cannot be opened gives an empty string, so two missing files would compare equal unless the
// caller checks for that.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares whole lines, so "start-frame: 1" is not found in an output that says "start-frame: 12".
bool HasLine(const ProgramResult& run, const std::string& line) {
  auto lines = Lines(run.out);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The footage and the scene are made once for all tests; each test works in a folder of its own.
class EditCommandTest : public ::testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite. The footage run comes first because
  // the scene is made from its list, clip/f.ifl. The outcome is stored here and asserted in SetUp,
  // where it fails each test with the program's own messages.
  static void SetUpTestSuite() {
    shared = new testing_support::TempDir();
    ProgramResult footage = RunMinihost(
        {"footage", "--out", shared->File("clip/f%02d.png"), "--size", "16x8", "--frames", "4"});
    ProgramResult made = RunMinihost({"scene", "new", "--map", shared->File("clip/f.ifl"),
                                      "--out", shared->File("s.mhs")});
    madeFixtures = footage.exitStatus == 0 && made.exitStatus == 0;
    fixtureErrors = footage.err + made.err;
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test's body, so no test goes on without its
    // clip or scene.
    ASSERT_TRUE(madeFixtures) << fixtureErrors;
    clip = shared->File("clip/f.ifl");
    scene = shared->File("s.mhs");
  }

  // Runs edit on the scene with the actions, and --save when saveTo is given.
  ProgramResult Edit(const std::vector<std::string>& actions, const std::string& saveTo = "") {
    // The scene member is read at each call: a test that assigns another path to it makes the
    // following calls edit that file.
    std::vector<std::string> args{"edit", "--scene", scene};
    // Each action gets its own --do, in the order given: {"click 1130", "spin 1123 12"} becomes
    // --do "click 1130" --do "spin 1123 12".
    for (const std::string& action : actions) {
      args.push_back("--do");
      args.push_back(action);
    }
    if (!saveTo.empty()) {
      args.push_back("--save");
      args.push_back(saveTo);
    }
    return RunMinihost(args);
  }

  // Shared by the whole suite, so tests must treat what is in it as read-only and write to their
  // own folder instead.
  static testing_support::TempDir* shared;
  static bool madeFixtures;
  static std::string fixtureErrors;
  // gtest builds a new fixture object for each test, so this folder starts afresh each time, as do
  // the two paths that SetUp fills in.
  testing_support::TempDir folder;
  std::string clip;
  std::string scene;
};

testing_support::TempDir* EditCommandTest::shared = nullptr;
bool EditCommandTest::madeFixtures = false;
std::string EditCommandTest::fixtureErrors;

TEST_F(EditCommandTest, SavedEditIsWhatRenderUses) {
  std::string edited = folder.File("t.mhs");
  // 1130 is the odd field button and 1123 the start frame spinner. The edited scene goes to a new
  // file, which leaves the shared one as it was for the other tests.
  ProgramResult run = Edit({"click 1130", "spin 1123 12"}, edited);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run, "field-order: odd")) << run.out;
  EXPECT_TRUE(HasLine(run, "start-frame: 12")) << run.out;

  // The saved scene holds field order 1 and a start time of 12 frames.
  scene = edited;
  // Without actions the program prints the settings as it read them from the file, so this checks
  // what was saved and not what the first run held in memory. The start time counts 160 to a
  // frame: 12 * 160 = 1920.
  ProgramResult reread = Edit({});
  ASSERT_EQ(reread.exitStatus, 0) << reread.err;
  EXPECT_TRUE(HasLine(reread, "field-order: odd")) << reread.out;
  EXPECT_TRUE(HasLine(reread, "start-time: 1920")) << reread.out;

  // Rendering it gives what the same settings given on the command line give.
  ProgramResult fromEdit = RunMinihost({"render", "--scene", edited, "--out",
                                        folder.File("a/f%02d.png"), "--frames", "12-15"});
  ASSERT_EQ(fromEdit.exitStatus, 0) << fromEdit.err;
  ProgramResult fromOptions =
      RunMinihost({"render", "--map", clip, "--field-order", "odd", "--start-frame", "12",
                   "--out", folder.File("b/f%02d.png"), "--frames", "12-15"});
  ASSERT_EQ(fromOptions.exitStatus, 0) << fromOptions.err;
  // The third render has neither setting. Without it, the first two could match simply because
  // both ignored the field order and the start frame.
  ProgramResult plain = RunMinihost({"render", "--map", clip, "--out",
                                     folder.File("c/f%02d.png"), "--frames", "12-15"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  bool anyDiffers = false;
  // These numbers have two digits, so std::to_string gives the same name as %02d; a frame below 10
  // would need a leading zero here.
  for (int frame = 12; frame <= 15; ++frame) {
    std::string name = "f" + std::to_string(frame) + ".png";
    std::string a = ReadBytes(folder.Path() / "a" / name);
    // ReadBytes returns an empty string for a missing file, so this has to come before the
    // comparison with b.
    ASSERT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, ReadBytes(folder.Path() / "b" / name)) << name;
    // One differing frame is enough, since single frames may look alike with and without the
    // settings.
    anyDiffers = anyDiffers || a != ReadBytes(folder.Path() / "c" / name);
  }
  EXPECT_TRUE(anyDiffers) << "the edited settings changed nothing in the render";
}

TEST_F(EditCommandTest, PrintsTheSettingsAfterTheActions) {
  // 1037 is filter none, 1125 mono alpha, 1121 end hold, 1122 the start frame edit and 1025 the
  // playback rate edit. No action touches the field order, so "even" is the value the scene began
  // with. Frame -3 gives the start time -3 * 160 = -480.
  ProgramResult run =
      Edit({"click 1037", "click 1125", "click 1121", "enter 1122 -3", "enter 1025 2.5"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const char* line : {"filter: none", "mono: alpha", "end: hold", "field-order: even",
                           "start-time: -480", "start-frame: -3", "rate: 2.5"}) {
    EXPECT_TRUE(HasLine(run, line)) << line << "\n" << run.out;
  }
  EXPECT_TRUE(HasLine(run, "map: " + clip)) << run.out;
}

TEST_F(EditCommandTest, SpinnerDragStopsAtItsLimit) {
  // 250000 is cut to the spinner's upper limit of 100000, and the action still counts as a
  // success. 0.3 lies within the rate's range and comes through unchanged.
  ProgramResult run = Edit({"spin 1123 250000", "spin 1028 0.3"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run, "start-frame: 100000")) << run.out;
  EXPECT_TRUE(HasLine(run, "rate: 0.3")) << run.out;
}

TEST_F(EditCommandTest, ChosenFileThatIsMissingShowsTheMessageBox) {
  std::string missing = folder.File("nowhere/missing.png");
  // The message box is a line on stdout and does not fail the run. The map takes the missing path
  // all the same, which is why saving has to check the file, as the next test shows.
  ProgramResult run = Edit({"choose " + missing});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run, "messagebox \"Bitmap Texture Error\": Invalid File Name: " + missing))
      << run.out;
  EXPECT_TRUE(HasLine(run, "map: " + missing)) << run.out;
}

// A scene is not saved with a chosen file that is not there: one line, exit 1, no file. A
// later choice of a file that is there saves.
TEST_F(EditCommandTest, AChosenFileThatIsMissingIsNotSaved) {
  const std::string missing = folder.File("nowhere/missing.png");
  const std::string saved = folder.File("saved.kscn");
  ProgramResult run = Edit({"choose " + missing}, saved);
  EXPECT_EQ(run.exitStatus, 1);
  // Comparing with a vector of one element requires that this is the whole of stderr, not just
  // that the message occurs in it.
  EXPECT_EQ(Lines(run.err), std::vector<std::string>{"minihost edit: not saved to " + saved +
                                                     ": action 'choose " + missing + "': " +
                                                     missing + ": file not found"});
  EXPECT_FALSE(std::filesystem::exists(saved));
  // The same missing choice comes first again, but the later one replaces it before the save. What
  // counts is the file chosen when the actions are done, so an earlier bad choice does not block
  // saving.
  ProgramResult mended = Edit({"choose " + missing, "choose " + clip}, saved);
  EXPECT_EQ(mended.exitStatus, 0) << mended.err;
  EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(EditCommandTest, ChosenFileReplacesTheMapAndCancelKeepsIt) {
  std::string image = testing_support::WriteSolidImage(folder.Path() / "alpha.png",
                                                       {4, 4, 4, 8}, {1, 2, 3, 4});
  ProgramResult chosen = Edit({"choose " + image});
  ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
  EXPECT_TRUE(HasLine(chosen, "map: " + image)) << chosen.out;
  EXPECT_TRUE(HasLine(chosen, "alpha: image")) << chosen.out;  // forced by an image with alpha
  EXPECT_EQ(chosen.out.find("messagebox"), std::string::npos) << chosen.out;

  // The click on 1045 moves alpha from the clip's "none" to "rgb". The cancel that follows must
  // keep the clip as the map and leave that click in force.
  ProgramResult cancelled = Edit({"click 1045", "cancel"});
  ASSERT_EQ(cancelled.exitStatus, 0) << cancelled.err;
  EXPECT_TRUE(HasLine(cancelled, "map: " + clip)) << cancelled.out;
  EXPECT_TRUE(HasLine(cancelled, "alpha: rgb")) << cancelled.out;
}

TEST_F(EditCommandTest, TimeAndPaintRunWithoutChangingSettings) {
  // At 160 to a frame, time 320 is frame 2. The values checked are the ones the scene starts with,
  // so moving the time must not leak into the start time.
  ProgramResult run = Edit({"time 320", "paint", "time 0", "paint"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run, "filter: pyramidal")) << run.out;
  EXPECT_TRUE(HasLine(run, "start-time: 0")) << run.out;
}

TEST_F(EditCommandTest, ClickOnADisabledControlIsReportedAndChangesNothing) {
  // The clip has no alpha, so the page offers no "Image alpha".
  ProgramResult run = Edit({"click 1043"});
  // A click that has no effect is not an error: the exit status stays 0 and the action is named on
  // stderr.
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("click 1043"), std::string::npos) << run.err;
  EXPECT_TRUE(HasLine(run, "alpha: none")) << run.out;
}

TEST_F(EditCommandTest, ControlsAreNamedAsTheResourceHeaderNamesThem) {
  // Each pair does the same by name and by id.
  struct Case {
    std::vector<std::string> byName;
    std::vector<std::string> byId;
  };
  for (const Case& c : std::vector<Case>{
           {{"click field-odd", "spin start-frame-spin 12"}, {"click 1130", "spin 1123 12"}},
           {{"click filter-none", "click mono-alpha", "click end-hold"},
            {"click 1037", "click 1125", "click 1121"}},
           {{"enter playback-rate-edit 2.5", "spin playback-rate-spin 0.3"},
            {"enter 1025 2.5", "spin 1028 0.3"}},
       }) {
    ProgramResult named = Edit(c.byName);
    ProgramResult numbered = Edit(c.byId);
    ASSERT_EQ(named.exitStatus, 0) << c.byName[0] << ": " << named.err;
    ASSERT_EQ(numbered.exitStatus, 0) << numbered.err;
    // Comparing the full output covers each printed setting, not just those the actions aim at.
    EXPECT_EQ(named.out, numbered.out) << c.byName[0];
  }
  // The pairs above would also match if both forms did nothing, so this run checks that actions
  // given by name do change the settings.
  ProgramResult run = Edit({"click field-odd", "spin start-frame-spin 12"});
  EXPECT_TRUE(HasLine(run, "field-order: odd")) << run.out;
  EXPECT_TRUE(HasLine(run, "start-frame: 12")) << run.out;
}

TEST_F(EditCommandTest, ListShowsThePluginsPagesAfterTheActions) {
  // Called directly because Edit has no way to pass --list.
  ProgramResult run = RunMinihost({"edit", "--scene", scene, "--do", "click field-odd", "--do",
                                   "spin start-frame-spin 12", "--do", "click alpha-none",
                                   "--list"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  // The two pages of the plug-in's editor, not the host's pages of coordinates and output.
  std::vector<std::string> pages;
  for (const std::string& line : lines) {
    // rfind with position 0 tries a match at the start of the line alone, so it works as a prefix
    // test.
    if (line.rfind("page ", 0) == 0) pages.push_back(line);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"page \"Bitmap Parameters\"",
                                             "page \"Time and fieldorder\""}));
  // id, name, kind, state, value; the state as the actions left it.
  for (const std::vector<std::string>& expected : std::vector<std::vector<std::string>>{
           {"1033", "bitmap-name", "button", "enabled", "\"f.ifl\""},
           {"1037", "filter-none", "radio", "enabled", "unchecked"},
           {"1046", "alpha-none", "radio", "enabled", "checked"},
           {"1108", "reload", "button", "enabled", "\"Reload\""},
           {"1123", "start-frame-spin", "spinner", "enabled", "12"},
           {"1122", "start-frame-edit", "edit", "enabled", "\"12\""},
           {"1129", "field-even", "radio", "enabled", "unchecked"},
           {"1130", "field-odd", "radio", "enabled", "checked"},
       }) {
    int found = 0;
    for (const std::string& line : lines) {
      // Splitting at white space makes the comparison independent of the column padding. It suits
      // values without spaces, as in the rows above; a value with one would break into two fields.
      // The count must be exactly 1, so a control listed twice fails too.
      std::istringstream words(line);
      std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
      if (fields == expected) ++found;
    }
    EXPECT_EQ(found, 1) << expected[1] << " in\n" << run.out;
  }
  // Every control of those pages has a name.
  for (const std::string& line : lines) {
    // Lines indented by two spaces are the controls. A dash standing alone between spaces marks a
    // control without a name.
    if (line.rfind("  ", 0) == 0) {
      EXPECT_EQ(line.find(" - "), std::string::npos) << line;
    }
  }
  // The settings still follow.
  EXPECT_TRUE(HasLine(run, "field-order: odd")) << run.out;
}

TEST_F(EditCommandTest, BadInputIsRefusedWithExitOne) {
  // args is the full command line and said is a piece of text that stderr must contain. Most rows
  // leave an empty argument where the path of the scene belongs, and the loop fills it in.
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  for (const Case& c :
       {Case{{"edit", "--do", "paint"}, "--scene"},
        Case{{"edit", "--scene", "", "--do", "jump 3"}, "unknown"},
        Case{{"edit", "--scene", "", "--do", "click"}, "click ID"},
        Case{{"edit", "--scene", "", "--do", "spin 1123 fast"}, "not a number"},
        Case{{"edit", "--scene", "", "--do", "click 4242"}, "4242"},
        Case{{"edit", "--scene", "", "--do", "click field-oddd"}, "'field-oddd' is not a control"},
        Case{{"edit", "--scene", "", "--do", "click FIELD_ODD"}, "'FIELD_ODD' is not a control"},
        Case{{"edit", "--scene", "", "--do", "spin field-odd 3"}, "not a spinner"},
        Case{{"edit", "--scene", "", "--do", "spin 1130 3"}, "not a spinner"},
        Case{{"edit", "--scene", "", "--do", "enter 1123 3"}, "not a custom edit"},
        Case{{"edit", "--scene", "", "--bogus"}, "--bogus"},
        Case{{"edit", "--scene", "", "--save"}, "--save"},
        Case{{"edit", "--scene", ""}, ""}}) {
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      // The scene's path is known only when the test runs. The row without --scene has no empty
      // argument, so it still reaches the program without a scene.
      if (arg.empty()) arg = scene;
    }
    // This picks the row with three arguments and no expected text, and swaps the scene for one
    // that does not exist. Since an empty text is found in any string, the exit status is what
    // that row checks.
    if (c.args.size() == 3 && std::string(c.said).empty()) {
      args[2] = folder.File("no-such-scene.mhs");
    }
    ProgramResult run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << args.back() << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace

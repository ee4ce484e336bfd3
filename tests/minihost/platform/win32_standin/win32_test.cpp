#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/custcont.h"
#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/modules/host_module.h"
#include "minihost/platform/win32_standin/common_controls.h"
#include "minihost/platform/win32_standin/cursor.h"
#include "minihost/ui/custom_controls.h"
#include "minihost/ui/message_box.h"
#include "tests/support/compiled_script.h"

namespace {

// A module record over resources the test compiles itself.
class StringTableModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row 10 is an ordinary text, row 11 is present but empty, and row 12 has 300 characters so
    // that it cannot fit the 256-byte buffer used below.
    const std::string script = "STRINGTABLE\nBEGIN\n  10 \"Coordinates\"\n  11 \"\"\n  12 \"" +
                               std::string(300, 'y') + "\"\nEND\n";
    // The array is kept in a member because the module is made from a bare pointer to it; the
    // member lives until after TearDown has released the module.
    bytes = minihost::ModuleResourceArray(testing_support::CompileScript(script));
    module = minihost::MakeStaticModule(bytes.data(), "strings-test");
  }
  void TearDown() override { minihost::ReleaseStaticModule(module); }

  std::vector<unsigned char> bytes;
  HINSTANCE module = nullptr;
};

TEST_F(StringTableModule, LoadStringCopiesARowAndAnswersItsLength) {
  char buffer[256] = "stale";
  // The answer counts characters without the terminator: "Coordinates" has 11.
  EXPECT_EQ(LoadStringA(module, 10, buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "Coordinates");
}

TEST_F(StringTableModule, LoadStringCutsALongRowToTheBuffer) {
  char buffer[256];
  // One of the 256 bytes goes to the terminator, so 255 of the 300 characters are copied and the
  // answer is the copied length, not the row's.
  EXPECT_EQ(LoadStringA(module, 12, buffer, sizeof buffer), 255);
  EXPECT_EQ(std::string(buffer), std::string(255, 'y'));
  char one[1] = {'z'};
  // A buffer of one byte has room for the terminator alone: nothing is copied, the answer is 0,
  // and the 'z' is overwritten.
  EXPECT_EQ(LoadStringA(module, 10, one, 1), 0);
  EXPECT_EQ(one[0], 0);
}

TEST_F(StringTableModule, LoadStringAnswersZeroAndAnEmptyTextForWhatItCannotRead) {
  char buffer[16] = "stale";
  struct Case {
    const char* what;
    HINSTANCE module;
    UINT row;
  };
  HINSTANCE unknown = reinterpret_cast<HINSTANCE>(buffer);  // names no module
  for (Case c : {Case{"missing row", module, 1000}, Case{"empty row", module, 11},
                 Case{"null module", nullptr, 10}, Case{"not a module", unknown, 10}}) {
    SCOPED_TRACE(c.what);
    // The old text is put back before each case, so an empty buffer afterwards shows that this
    // call wrote the terminator itself.
    std::strcpy(buffer, "stale");
    EXPECT_EQ(LoadStringA(c.module, c.row, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
  }
  // With no buffer, or a size of 0, there is nowhere to put even a terminator, and the answer is
  // still 0.
  EXPECT_EQ(LoadStringA(module, 10, nullptr, 16), 0);
  EXPECT_EQ(LoadStringA(module, 10, buffer, 0), 0);
}

TEST(LoadString, RefusesAReleasedModuleAndResourcesThatDoNotParse) {
  const unsigned char garbage[64] = {'n', 'o', 't', ' ', 'r', 'e', 's'};
  HINSTANCE bad = minihost::MakeStaticModule(garbage, "garbage");
  char buffer[16];
  EXPECT_EQ(LoadStringA(bad, 10, buffer, sizeof buffer), 0);
  std::string error;
  EXPECT_EQ(minihost::ModuleResources(bad, &error), nullptr);
  // The word looked for is the module's name, since the bytes themselves spell "not res"; finding
  // it shows that the message says which module was refused.
  EXPECT_NE(error.find("garbage"), std::string::npos) << error;
  minihost::ReleaseStaticModule(bad);
  // A released handle is only a value to compare from here on: it must be recognised as dead, and
  // LoadStringA then answers 0 as for an unknown module.
  EXPECT_FALSE(minihost::IsLiveModule(bad));
  EXPECT_EQ(LoadStringA(bad, 10, buffer, sizeof buffer), 0);

  HINSTANCE none = minihost::MakeStaticModule(nullptr, "no resources");
  EXPECT_EQ(LoadStringA(none, 10, buffer, sizeof buffer), 0);
  minihost::ReleaseStaticModule(none);
}

// A module whose resource file is damaged: its resources are refused with one line that names
// the module and the place, and its strings read as empty.
TEST(LoadString, RefusesADamagedResourceFileWithOneLine) {
  const std::vector<unsigned char> file =
      testing_support::CompileScript("STRINGTABLE\nBEGIN\n  10 \"Coordinates\"\nEND\n");
  struct Case {
    const char* what;
    size_t offset;  // into the resource file, past the empty first entry
    unsigned char byte;
    const char* reason;
  };
  // The empty first entry takes 32 bytes, so the string block's header starts at 32 with its data
  // size, followed at 36 by its header size, both little-endian. 0x7F in the second size byte
  // claims at least 32512 bytes of data. The data starts at 64, where the empty rows 0 to 9 take 2
  // bytes each; row 10's length is therefore at 84, and 0x40 in its high byte turns 11 into 16395
  // characters.
  const Case cases[] = {
      {"a data size past the end", 32 + 1, 0x7F,
       "resource data offset 64: a resource's data runs past"},
      {"a header size below its fields", 32 + 4, 0x02, "shorter than itself"},
      {"a row longer than its block", 32 + 32 + 2 * 10 + 1, 0x40, "a string row runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> damaged = file;
    ASSERT_LT(c.offset, damaged.size());
    damaged[c.offset] = c.byte;
    const std::vector<unsigned char> array = minihost::ModuleResourceArray(damaged);
    HINSTANCE module = minihost::MakeStaticModule(array.data(), "damaged.dlt");
    char buffer[16] = "stale";
    EXPECT_EQ(LoadStringA(module, 10, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    std::string error;
    // LoadStringA can only answer 0, so the reason for the refusal has to be asked for here.
    EXPECT_EQ(minihost::ModuleResources(module, &error), nullptr);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(error.rfind("damaged.dlt: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    minihost::ReleaseStaticModule(module);
  }
}

TEST(MessageBox, IsRecordedPrintedAndAnsweredWithOk) {
  minihost::ClearMessageBoxLog();
  std::vector<std::string> printed;
  auto before = minihost::SetMessageBoxPrinter(
      [&](const minihost::MessageBoxRecord& box) { printed.push_back(MessageBoxLine(box)); });

  EXPECT_EQ(MessageBoxA(nullptr, "File Not Found: f.tga", "Bitmap Texture Error",
                        MB_OK | MB_TASKMODAL),
            IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
  // The printer set above writes to a local vector by reference, so the former one must be back
  // before this test returns.
  minihost::SetMessageBoxPrinter(before);

  auto log = minihost::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].owner, nullptr);
  EXPECT_EQ(log[0].text, "File Not Found: f.tga");
  EXPECT_EQ(log[0].title, "Bitmap Texture Error");
  EXPECT_EQ(log[0].style, MB_OK | MB_TASKMODAL);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], "messagebox \"Bitmap Texture Error\": File Not Found: f.tga");
  EXPECT_EQ(printed[1], "messagebox \"\": ");
}

TEST(Wsprintf, FormatsAndStopsAtTheSystemBufferSize) {
  char buffer[2048];
  // The fixed part has 19 characters and "x.tga" has 5, which makes 24 without the terminator.
  EXPECT_EQ(wsprintfA(buffer, "Invalid File Name: %s", "x.tga"), 24);
  EXPECT_STREQ(buffer, "Invalid File Name: x.tga");
  std::string longName(1500, 'n');
  // The filling makes untouched bytes recognisable: 1023 characters and the terminator take
  // indices 0 to 1023, so index 1024 is the first that must still hold 'Q'.
  std::memset(buffer, 'Q', sizeof buffer);
  EXPECT_EQ(wsprintfA(buffer, "%s", longName.c_str()), 1023);
  EXPECT_EQ(std::string(buffer), std::string(1023, 'n'));
  EXPECT_EQ(buffer[1024], 'Q') << "nothing written past 1024 characters";
}

TEST(Cursors, TheSystemCursorsAndTheHistoryOfSetCursor) {
  minihost::ResetCursorState();
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait, minihost::WaitCursor());
  EXPECT_EQ(arrow, minihost::ArrowCursor());
  EXPECT_EQ(wait->name, "wait");
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  // After a reset the arrow is the current cursor although nobody has set it, and so it is what
  // the first SetCursor answers.
  EXPECT_EQ(minihost::CurrentCursor(), arrow);
  HCURSOR previous = SetCursor(wait);
  EXPECT_EQ(previous, arrow);
  EXPECT_EQ(minihost::CurrentCursor(), wait);
  SetCursor(previous);
  // The history holds the cursors passed to SetCursor, in order; the arrow the reset began with is
  // not part of it.
  EXPECT_EQ(minihost::CursorHistory(), (std::vector<HCURSOR>{wait, arrow}));
}

TEST(ControlInitialisation, IsCountedWithTheCallingModule) {
  minihost::ClearCommonControlsInitLog();
  minihost::ClearCustomControlsInitLog();
  HINSTANCE module = minihost::MakeStaticModule(nullptr, "controls");
  InitCustomControls(module);
  InitCommonControls();
  // A repeated call counts again, so the count is of calls and not of whether initialisation has
  // happened.
  InitCommonControls();
  EXPECT_EQ(minihost::CommonControlsInitCount(), 2);
  EXPECT_EQ(minihost::CustomControlsInitModules(), std::vector<HINSTANCE>{module});
  minihost::ReleaseStaticModule(module);
}

}  // namespace

// The module's own resource script: every string row, both rollup pages control by control,
// and the version resource; and the compiled array linked into the module holds the same.
#include <gtest/gtest.h>

#include "host/plugin.h"
#include "minihost/core/resource_blob.h"
#include "minihost/tools/rc/script_compiler.h"

namespace {

using minihost::CompiledResources;
using minihost::DialogControl;
using minihost::DialogTemplate;

// Compiles the module's script and holds the result against literal tables kept in the tests, so a
// change to the script needs the matching change here. The tests share one compiled copy through
// Script(). The two page tests hand their rows to ExpectPage, which builds each expected style
// word from the constants below. The last test parses the array linked into the module and
// compares it as a whole with that same copy.
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
// Marks the first control of a group. An automatic radio button clears the others of its group, so
// the rows that carry this bit decide which buttons exclude each other.
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kPopup = 0x80000000;
// Button kinds are numbers in the low style bits, not flags: 0x7 and 0x9 share bit 0x1. A kind can
// only be told by comparing the whole value, never by testing a bit.
constexpr uint32_t kPushButton = 0x0;
constexpr uint32_t kGroupBox = 0x7;
constexpr uint32_t kAutoRadio = 0x9;
// Same value as kPushButton: the meaning of the low bits depends on the window class, so kinds are
// only comparable within one class.
constexpr uint32_t kLeftText = 0x0;
constexpr uint32_t kRightText = 0x2;
// For CustEdit and SpinnerControl rows, which are expected to add no kind bits.
constexpr uint32_t kNoKind = 0x0;

// Compiled on the first call and kept until the program ends, so the returned reference stays
// valid across tests. If the compilation throws, the static stays unset and the next call compiles
// again.
const CompiledResources& Script() {
  static const CompiledResources resources = minihost::rc::CompileScriptFile(KESTRUM_RC_PATH);
  return resources;
}

// One row of a page table. Rows are matched by position and not by id, because labels and group
// boxes share the id -1. The child and visible bits are left out, as ExpectPage adds them to each
// row.
struct ExpectedControl {
  int id;
  const char* windowClass;
  const char* text;
  int x, y, width, height;
  uint32_t kind;   // the low style bits of the control's kind
  uint32_t flags;  // WS_GROUP and WS_TABSTOP as the page's table gives them
};

// Compares a page with its table, control by control in template order. The page's own style is
// checked only for the bits named here, while a control's style must match exactly.
void ExpectPage(const DialogTemplate& page, int width, int height,
                const std::vector<ExpectedControl>& expected) {
  EXPECT_EQ(page.x, 0);
  EXPECT_EQ(page.y, 0);
  EXPECT_EQ(page.width, width);
  EXPECT_EQ(page.height, height);
  // A visible child page without caption or border.
  EXPECT_EQ(page.style & (kChild | kVisible), kChild | kVisible);
  // kCaption already contains kBorder: 0x00C00000 is 0x00800000 plus 0x00400000. Testing for zero
  // under the mask therefore refuses a border or a dialog frame alone as well as a full caption.
  EXPECT_EQ(page.style & (kCaption | kBorder | kPopup), 0u);
  EXPECT_EQ(page.caption, "");
  EXPECT_EQ(page.fontName, "MS Sans Serif");
  EXPECT_EQ(page.fontSize, 8);
  // Must be fatal, since the loop indexes page.controls by the length of expected. It leaves only
  // this function; the calling test carries on after it.
  ASSERT_EQ(page.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedControl& want = expected[i];
    const DialogControl& got = page.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " \"" + want.text + "\"");
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.windowClass, want.windowClass);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    // Exact comparison, so a surplus bit fails as well as a missing one. The "Pyramidal" radio
    // button, for example, must have 0x40000000 | 0x10000000 | 0x9 | 0x00030000 = 0x50030009.
    EXPECT_EQ(got.style, kChild | kVisible | want.kind | want.flags) << std::hex << got.style;
    EXPECT_EQ(got.exStyle, 0u);
  }
}

// Compares whole maps, so an added row fails just like a lost or altered one.
TEST(KestrumResources, StringTableHoldsEveryRow) {
  const std::map<uint32_t, std::string> expected = {
      {10073, "Coordinates"},
      {10082, "Blur"},
      {10100, "Output"},
      {10122, "Parameters"},
      {10131, "Bitmap Parameters"},
      {10132, "Time and fieldorder"},
      {10172, "Bitmap Texture Error"},
      {10183, "Param Change"},
      {30452, "Trelvane"},
      {30453, "Select Bitmap Image File"},
      {30467, "File Not Found: %s"},
  };
  EXPECT_EQ(Script().strings, expected);
}

// Row order matters here beyond layout. The group bits on 1035, 1124 and 1043 open the three radio
// groups, and the one on the "Bitmap:" label ends the last, so moving a row could tie a button to
// the wrong group.
TEST(KestrumResources, BitmapParametersPage) {
  // at() throws for an unknown id, so the page's presence is asserted first.
  ASSERT_EQ(Script().dialogs.count(1040), 1u);
  ExpectPage(Script().dialogs.at(1040), 217, 112,
             {
                 {1033, "BUTTON", "", 34, 4, 178, 13, kPushButton, kTabStop},
                 {1035, "BUTTON", "Pyramidal", 19, 32, 50, 10, kAutoRadio, kGroup | kTabStop},
                 {1036, "BUTTON", "Summed Area", 19, 43, 65, 10, kAutoRadio, 0},
                 {1037, "BUTTON", "None", 19, 55, 50, 10, kAutoRadio, 0},
                 {1124, "BUTTON", "RBG Intensity", 19, 86, 66, 10, kAutoRadio, kGroup | kTabStop},
                 {1125, "BUTTON", "Alpha", 19, 97, 66, 10, kAutoRadio, kTabStop},
                 {1108, "BUTTON", "Reload", 132, 27, 44, 12, kPushButton, kTabStop},
                 {1043, "BUTTON", "Image alpha", 123, 68, 56, 10, kAutoRadio, kGroup | kTabStop},
                 {1045, "BUTTON", "RGB Intensity", 123, 82, 61, 10, kAutoRadio, kTabStop},
                 {1046, "BUTTON", "None (opaque)", 123, 94, 61, 10, kAutoRadio, kTabStop},
                 {-1, "STATIC", "Bitmap:", 4, 8, 25, 8, kLeftText, kGroup},
                 {-1, "BUTTON", "Filtering", 11, 22, 89, 46, kGroupBox, 0},
                 {-1, "BUTTON", "Mono Channel Output:", 11, 73, 90, 36, kGroupBox, 0},
                 {-1, "BUTTON", "Alpha source", 109, 52, 96, 58, kGroupBox, 0},
             });
}

TEST(KestrumResources, TimeAndFieldOrderPage) {
  // Radio buttons 1129 and 1130 carry no group bit: the group they sit in is opened by the
  // "Playbackrate:" label and ends where 1119 starts the next one.
  ASSERT_EQ(Script().dialogs.count(1051), 1u);
  const DialogTemplate& page = Script().dialogs.at(1051);
  // The page ends below the "Field info setup" group box, which reaches 103 units down.
  EXPECT_GE(page.height, 103);
  // The group box starts at 62 and is 41 high, so the exact height of 105 leaves two units below
  // it.
  ExpectPage(page, 217, 105,
             {
                 {1122, "CustEdit", "", 71, 15, 33, 10, kNoKind, kTabStop},
                 {-1, "STATIC", "Playbackrate:", 21, 38, 44, 8, kLeftText, kGroup},
                 {1123, "SpinnerControl", "", 105, 15, 11, 10, kNoKind, 0},
                 {1028, "SpinnerControl", "", 105, 36, 11, 10, kNoKind, 0},
                 {-1, "BUTTON", "End Condition", 147, 6, 62, 56, kGroupBox, 0},
                 {1129, "BUTTON", "Even", 17, 78, 33, 10, kAutoRadio, 0},
                 {1130, "BUTTON", "Odd", 17, 89, 29, 10, kAutoRadio, 0},
                 {1119, "BUTTON", "Loop", 153, 19, 35, 10, kAutoRadio, kGroup | kTabStop},
                 {1120, "BUTTON", "Ping Pong", 153, 32, 47, 10, kAutoRadio, kTabStop},
                 {1121, "BUTTON", "Hold", 153, 46, 35, 10, kAutoRadio, kTabStop},
                 {1025, "CustEdit", "", 71, 36, 33, 10, kNoKind, kTabStop},
                 {-1, "STATIC", "Start Frame:", 21, 16, 43, 8, kLeftText, kGroup},
                 {-1, "BUTTON", "Field info setup", 5, 62, 205, 41, kGroupBox, 0},
                 {-1, "STATIC", "v 1.16", 185, 69, 21, 9, kRightText, kGroup},
             });
}

// With 1040 and 1051 each required by its own test, a size of two leaves no room for a third page.
TEST(KestrumResources, OnlyTheTwoPages) {
  EXPECT_EQ(Script().dialogs.size(), 2u);
}

TEST(KestrumResources, VersionResource) {
  const minihost::VersionInfo& version = Script().version;
  // Copied into vectors because a plain array has no element-wise ==, and so that a failure prints
  // all four parts.
  EXPECT_EQ(std::vector<uint16_t>(version.fileVersion, version.fileVersion + 4),
            (std::vector<uint16_t>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint16_t>(version.productVersion, version.productVersion + 4),
            (std::vector<uint16_t>{1, 0, 0, 1}));
  constexpr uint32_t kDllFile = 2;
  EXPECT_EQ(version.fileType, kDllFile);
  const std::map<std::string, std::string> texts = {
      {"FileDescription", "mtl"}, {"FileVersion", "0.9"}, {"ProductVersion", "0.9"}};
  EXPECT_EQ(version.strings, texts);
}

// The array the build compiled into the module is the script as compiled now: nothing stale,
// nothing lost on the way through the generated source.
TEST(KestrumResources, ModuleCarriesTheCompiledScript) {
  std::string error;
  const std::optional<CompiledResources> linked = minihost::ParseResources(PluginResourceData,
                                                                           &error);
  // Stops before the empty optional would be dereferenced, and shows the parser's own message.
  ASSERT_TRUE(linked) << error;
  EXPECT_EQ(*linked, Script());
}

}  // namespace

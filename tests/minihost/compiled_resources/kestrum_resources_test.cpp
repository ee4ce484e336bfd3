// The module's own resource script as windres compiles it: every string row, both rollup pages
// control by control, and the version resource; the array linked into the module holds the
// same, and the system header of the cross toolchain gives the same bytes as ours.
#include <gtest/gtest.h>

#include "host/plugin.h"
#include "minihost/compiled_resources/resource_blob.h"
#include "tests/support/compiled_script.h"
#include "tests/support/page_tables.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::CompiledResources;
using minihost::DialogControl;
using minihost::DialogTemplate;
using testing_support::BitmapPageTable;
using testing_support::PageControl;
using testing_support::PageTable;
using testing_support::TimePageTable;

constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kPopup = 0x80000000;

// The module's script compiled now, as the build compiles it.
const std::vector<unsigned char>& ScriptFile() {
  static const std::vector<unsigned char> file = [] {
    testing_support::TempDir dir;
    std::vector<std::string> command =
        testing_support::WindresCommand(KESTRUM_RC_PATH, dir.File("kestrum.res"));
    const std::string program = command.front();
    command.erase(command.begin());
    const testing_support::ProgramResult run = testing_support::RunProgram(program, command);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return testing_support::FileBytes(dir.File("kestrum.res"));
  }();
  return file;
}

const CompiledResources& Script() {
  static const CompiledResources resources = [] {
    std::string error;
    std::optional<CompiledResources> parsed =
        minihost::ParseResourceFile(ScriptFile().data(), ScriptFile().size(), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed.value_or(CompiledResources{});
  }();
  return resources;
}

void ExpectPage(const DialogTemplate& page, const PageTable& table) {
  const std::vector<PageControl>& expected = table.controls;
  EXPECT_EQ(page.x, 0);
  EXPECT_EQ(page.y, 0);
  EXPECT_EQ(page.width, table.width);
  EXPECT_EQ(page.height, table.height);
  // A visible child page without caption or border.
  EXPECT_EQ(page.style & (kChild | kVisible), kChild | kVisible);
  EXPECT_EQ(page.style & (kCaption | kBorder | kPopup), 0u);
  EXPECT_EQ(page.caption, "");
  EXPECT_EQ(page.fontName, "MS Sans Serif");
  EXPECT_EQ(page.fontSize, 8);
  ASSERT_EQ(page.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const PageControl& want = expected[i];
    const DialogControl& got = page.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " \"" + want.text + "\"");
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.windowClass, want.windowClass);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.style, kChild | kVisible | want.kind | want.flags) << std::hex << got.style;
    EXPECT_EQ(got.exStyle, 0u);
  }
}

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

TEST(KestrumResources, BitmapParametersPage) {
  ASSERT_EQ(Script().dialogs.count(1040), 1u);
  ExpectPage(Script().dialogs.at(1040), BitmapPageTable());
}

TEST(KestrumResources, TimeAndFieldOrderPage) {
  ASSERT_EQ(Script().dialogs.count(1051), 1u);
  const DialogTemplate& page = Script().dialogs.at(1051);
  // The page ends below the "Field info setup" group box, which reaches 103 units down.
  EXPECT_GE(page.height, 103);
  ExpectPage(page, TimePageTable());
}

TEST(KestrumResources, OnlyTheTwoPages) {
  EXPECT_EQ(Script().dialogs.size(), 2u);
}

TEST(KestrumResources, VersionResource) {
  const minihost::VersionInfo& version = Script().version;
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

// The array the build compiled into the module is the script as compiled now, byte for byte:
// nothing stale, nothing lost on the way through the generated source.
TEST(KestrumResources, ModuleCarriesTheCompiledScript) {
  const std::vector<unsigned char> expected = minihost::ModuleResourceArray(ScriptFile());
  EXPECT_EQ(std::vector<unsigned char>(PluginResourceData, PluginResourceData + expected.size()),
            expected);
  std::string error;
  const std::optional<CompiledResources> linked = minihost::ParseResources(PluginResourceData,
                                                                           &error);
  ASSERT_TRUE(linked) << error;
  EXPECT_EQ(*linked, Script());
}

// Our <windows.h> for windres (resources/rc-include) names each constant the script uses with
// the system's value: windres with its default preprocessor, the cross toolchain's C compiler
// and its headers, as the Windows build runs it, writes the same bytes.
TEST(KestrumResources, CrossToolchainHeadersGiveTheSameBytes) {
  if (std::string(KESTRUM_CROSS_C_COMPILER).empty()) {
    GTEST_SKIP() << "no mingw-w64 C compiler (tools/install-deps windows installs it)";
  }
  testing_support::TempDir dir;
  const testing_support::ProgramResult run = testing_support::RunProgram(
      KESTRUM_WINDRES_FOR_TESTS,
      {"-O", "res", KESTRUM_RC_PATH, dir.File("cross.res")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(testing_support::FileBytes(dir.File("cross.res")), ScriptFile());
}

}  // namespace

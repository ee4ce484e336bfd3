// The module's string table and dialog templates, compiled by windres into kestrum.dlt and
// read through the system's resource calls on its instance handle, against what the host's
// reader reads from the resource file windres makes of the same script on Linux.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "minihost/compiled_resources/dialog_template_reading.h"
#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/platform/windows/dialog_template_bytes.h"

namespace {

// Two readings of the same resources are compared here. The suite parses the resource file once
// into script, which all tests share and treat as the expected values, while each test loads the
// module afresh. Strings are asked from the system by row; dialogs are found by SystemTemplate and
// decoded by ReadTemplate, so both sides end up as DialogTemplate values. The last test uses
// ReadTemplate alone, on bytes the host builds from those same templates.
constexpr int kTextBufferSize = 1024;

class ModuleResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(KESTRUM_RES_PATH, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    std::optional<minihost::CompiledResources> parsed =
        minihost::ParseResourceFile(file.data(), file.size(), &error);
    EXPECT_TRUE(parsed) << KESTRUM_RES_PATH << ": " << error;
    // A failed parse is reported above and leaves an empty set here, so script is never null while
    // tests run; the tests that need strings or dialogs then stop at their own size checks.
    script = new minihost::CompiledResources(parsed.value_or(minihost::CompiledResources{}));
  }
  static void TearDownTestSuite() {
    delete script;
    script = nullptr;
  }
  void SetUp() override {
    module = LoadLibraryA(KESTRUM_PLUGIN_PATH);
    ASSERT_NE(module, nullptr) << KESTRUM_PLUGIN_PATH;
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, when there is no handle to free.
    if (module != nullptr) FreeLibrary(module);
  }

  // Finds, loads and locks the dialog in the mapped module, then decodes it. The bytes belong to
  // the module, so nothing is released here, and they are valid only while it stays loaded. An id
  // the module lacks gives nullopt without a failure of its own; the caller asserts.
  std::optional<minihost::DialogTemplate> SystemTemplate(int id) const {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (found == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return ReadTemplate(bytes, SizeofResource(module, found));
  }

  // The host's reader of a template's bytes; nothing when they do not read.
  static std::optional<minihost::DialogTemplate> ReadTemplate(const void* bytes, size_t size) {
    try {
      return minihost::ReadDialogTemplate(
          minihost::ResourceBytes(static_cast<const unsigned char*>(bytes), 0, size));
    } catch (const minihost::ResourceDataError& error) {
      // Malformed bytes become a test failure carrying the reader's reason, and the empty result
      // stops the caller at its has_value check.
      ADD_FAILURE() << error.what();
      return std::nullopt;
    }
  }

  static minihost::CompiledResources* script;
  HMODULE module = nullptr;
};

minihost::CompiledResources* ModuleResourcesTest::script = nullptr;

TEST_F(ModuleResourcesTest, EveryStringRowThroughLoadString) {
  ASSERT_FALSE(script->strings.empty());
  for (const auto& [row, text] : script->strings) {
    char buffer[kTextBufferSize] = {};
    // LoadStringA returns the length without the terminating null and cuts text to fit. A row of
    // 1024 characters or more would come back as 1023 and fail the size check, so longer rows need
    // a larger buffer.
    const int copied = LoadStringA(module, row, buffer, kTextBufferSize);
    EXPECT_EQ(copied, static_cast<int>(text.size())) << "row " << row;
    EXPECT_EQ(std::string(buffer), text) << "row " << row;
  }
}

TEST_F(ModuleResourcesTest, RowsOutsideTheTableAreEmpty) {
  for (UINT row : {0u, 1u, 65535u}) {
    // A row the script does define is skipped, so adding a string at 0, 1 or 65535 does not break
    // this test.
    if (script->strings.count(row) != 0) continue;
    char buffer[kTextBufferSize] = "unchanged";
    EXPECT_EQ(LoadStringA(module, row, buffer, kTextBufferSize), 0) << "row " << row;
  }
}

TEST_F(ModuleResourcesTest, BothDialogTemplatesThroughFindResource) {
  ASSERT_EQ(script->dialogs.size(), 2u);
  for (int id : {1040, 1051}) {
    ASSERT_EQ(script->dialogs.count(id), 1u) << id;
    const minihost::DialogTemplate& expected = script->dialogs.at(id);
    std::optional<minihost::DialogTemplate> found = SystemTemplate(id);
    ASSERT_TRUE(found.has_value()) << "dialog " << id;
    EXPECT_EQ(found->caption, expected.caption) << id;
    EXPECT_EQ(found->fontName, expected.fontName) << id;
    EXPECT_EQ(found->fontSize, expected.fontSize) << id;
    EXPECT_EQ(found->width, expected.width) << id;
    EXPECT_EQ(found->height, expected.height) << id;
    EXPECT_EQ(found->style, expected.style) << id;
    // The counts must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(found->controls.size(), expected.controls.size()) << id;
    for (size_t i = 0; i < expected.controls.size(); ++i) {
      const minihost::DialogControl& want = expected.controls[i];
      const minihost::DialogControl& got = found->controls[i];
      EXPECT_EQ(got.id, want.id) << id << " control " << i;
      EXPECT_EQ(got.windowClass, want.windowClass) << id << " control " << i;
      EXPECT_EQ(got.text, want.text) << id << " control " << i;
      EXPECT_EQ(got.style, want.style) << id << " control " << i << " " << got.text;
      EXPECT_EQ(got.exStyle, want.exStyle) << id << " control " << i;
      EXPECT_EQ((std::array{got.x, got.y, got.width, got.height}),
                (std::array{want.x, want.y, want.width, want.height}))
          << id << " control " << i;
    }
  }
}

TEST_F(ModuleResourcesTest, HostTemplatesSurviveTheSystemLayout) {
  // The host builds its own pages' templates in memory; what it builds reads back the same.
  for (const auto& [id, templ] : script->dialogs) {
    std::vector<WORD> bytes = minihost::windows::DialogTemplateBytes(templ);
    std::optional<minihost::DialogTemplate> back =
        ReadTemplate(bytes.data(), bytes.size() * sizeof(WORD));
    ASSERT_TRUE(back.has_value()) << id;
    minihost::DialogTemplate expected = templ;
    expected.id = 0;  // a DLGTEMPLATE carries no id
    // Whole templates are compared here, not chosen fields.
    EXPECT_EQ(*back, expected) << id;
  }
}

}  // namespace

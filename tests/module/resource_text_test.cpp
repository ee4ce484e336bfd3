// LoadResourceText: the module's string table through one shared buffer.
#include <gtest/gtest.h>

#include <string>

#include "host/plugin.h"
#include "module/module.h"
#include "resources/resource.h"
#include "tests/support/linked_module.h"

namespace {

// Looks up string-table rows by id and checks the text, the reuse of one buffer and the null
// answers. A lookup depends on the stored instance handle, which SetUp puts in place through the
// linked module and the last test takes away for a moment.
class ResourceTextTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::LinkedKestrumModule(); }
};

struct Row {
  int id;
  const char* text;
};

TEST_F(ResourceTextTest, EveryRowTheModuleUses) {
  const Row rows[] = {
      {IDS_COORDINATES, "Coordinates"},
      {IDS_BLUR, "Blur"},
      {IDS_OUTPUT, "Output"},
      {IDS_PARAMETERS, "Parameters"},
      {IDS_BITMAP_PARAMETERS, "Bitmap Parameters"},
      {IDS_TIME_PARAMETERS, "Time and fieldorder"},
      {IDS_BITMAP_TEXTURE_ERROR, "Bitmap Texture Error"},
      {IDS_PARAM_CHANGE, "Param Change"},
      {IDS_CLASS_NAME, "Trelvane"},
      {IDS_SELECT_BITMAP_FILE, "Select Bitmap Image File"},
      {IDS_FILE_NOT_FOUND, "File Not Found: %s"},
  };
  // Each text is compared before the next lookup, because that lookup overwrites it.
  for (const Row& row : rows) {
    const char* text = LoadResourceText(row.id);
    ASSERT_NE(text, nullptr) << "row " << row.id;
    EXPECT_STREQ(text, row.text) << "row " << row.id;
  }
}

TEST_F(ResourceTextTest, TwoCallsShareOneBuffer) {
  const char* first = LoadResourceText(IDS_COORDINATES);
  ASSERT_NE(first, nullptr);
  // Copied now: after the next call the pointer still holds, but it reads "Blur" instead of
  // "Coordinates".
  const std::string firstText = first;
  const char* second = LoadResourceText(IDS_BLUR);
  EXPECT_EQ(first, second);
  EXPECT_EQ(firstText, "Coordinates");
  EXPECT_STREQ(first, "Blur");
}

TEST_F(ResourceTextTest, MissingRowAnswersNull) {
  EXPECT_EQ(LoadResourceText(1000), nullptr);
  EXPECT_EQ(LoadResourceText(0), nullptr);
  EXPECT_EQ(LoadResourceText(-1), nullptr);
}

TEST_F(ResourceTextTest, NullWithoutInstanceHandle) {
  // Kept so that the handle can be put back below; it is module-wide state, and a null left behind
  // would make later lookups answer null.
  const HINSTANCE module = ModuleInstance();
  ASSERT_NE(module, nullptr);
  // Every call of the entry function stores the handle it is given, a null one as well.
  DllMain(nullptr, DLL_THREAD_ATTACH, nullptr);
  EXPECT_EQ(ModuleInstance(), nullptr);
  EXPECT_EQ(LoadResourceText(IDS_CLASS_NAME), nullptr);
  DllMain(module, DLL_THREAD_DETACH, nullptr);
  EXPECT_STREQ(LoadResourceText(IDS_CLASS_NAME), "Trelvane");
}

}  // namespace

/*
 * Checks that the module linked into the test program keeps one live handle however often it is
 * asked for, and that string lookups read that module's own table.
 */
#include <gtest/gtest.h>

#include "host/win32.h"
#include "minihost/modules/host_module.h"
#include "module/module.h"
#include "tests/support/linked_module.h"

namespace {

TEST(StaticModule, IsAttachedOnceAndReadsTheModulesOwnStringTable) {
  HINSTANCE module = testing_support::LinkedKestrumModule();
  ASSERT_TRUE(minihost::IsLiveModule(module));
  EXPECT_EQ(testing_support::LinkedKestrumModule(), module);
  EXPECT_EQ(ModuleInstance(), module);
  char text[256];
  // The result counts the characters copied without the terminating null: "Coordinates" has 11.
  EXPECT_EQ(LoadStringA(module, 10073, text, sizeof text), 11);
  EXPECT_STREQ(text, "Coordinates");
  EXPECT_STREQ(LoadResourceText(30453), "Select Bitmap Image File");
}

}  // namespace

// The DLL entry function: the instance handle on every call, the controls on the first only.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/plugin.h"
#include "minihost/platform/win32_standin/common_controls.h"
#include "minihost/ui/custom_controls.h"
#include "module/module.h"
#include "tests/support/linked_module.h"

namespace {

TEST(DllEntryTest, FirstCallInitialisedTheControlsWithTheModuleHandle) {
  const HINSTANCE module = testing_support::LinkedKestrumModule();
  EXPECT_EQ(ModuleInstance(), module);
  EXPECT_EQ(ModuleControlsInitialised(), 1);
  const auto modules = minihost::CustomControlsInitModules();
  EXPECT_EQ(std::count(modules.begin(), modules.end(), module), 1);
  EXPECT_GE(minihost::CommonControlsInitCount(), 1);
}

TEST(DllEntryTest, LaterCallsOnlyStoreTheHandle) {
  const HINSTANCE module = testing_support::LinkedKestrumModule();
  const auto customBefore = minihost::CustomControlsInitModules();
  const int commonBefore = minihost::CommonControlsInitCount();
  // Any non-null value serves as a handle here: the entry function only stores it.
  int otherModuleRecord = 0;
  const auto other = reinterpret_cast<HINSTANCE>(&otherModuleRecord);
  for (DWORD reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_ATTACH}) {
    EXPECT_EQ(DllMain(other, reason, nullptr), TRUE) << "reason " << reason;
    EXPECT_EQ(ModuleInstance(), other) << "reason " << reason;
  }
  EXPECT_EQ(minihost::CustomControlsInitModules(), customBefore);
  EXPECT_EQ(minihost::CommonControlsInitCount(), commonBefore);
  EXPECT_EQ(DllMain(module, DLL_THREAD_ATTACH, nullptr), TRUE);
  EXPECT_EQ(ModuleInstance(), module);
}

}  // namespace

/*
 * Checks that module files are examined on disk before the loader maps them. CheckModuleFile gives
 * the reason for a refusal, LoadPlugin puts that reason in its own error, and LoadPluginFolder
 * carries on past refused files and lists them. The damaged files are written into a temporary
 * folder for each test that needs them.
 */
#include "minihost/core/module_file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "minihost/core/plugin_folder.h"
#include "minihost/core/plugin_loader.h"
#include "tests/support/damaged_modules.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DamagedModule;
using testing_support::TempDir;

TEST(ModuleFileCheck, AcceptsTheBuiltModules) {
  for (const char* path : {KESTRUM_PLUGIN_PATH, ACCEPTED_FIXTURE_PLUGIN}) {
    std::string reason;
    EXPECT_TRUE(minihost::CheckModuleFile(path, &reason)) << path << ": " << reason;
  }
}

// Each damaged file is refused before dlopen, which would map the missing pages of a file cut
// short and end the process when it touches them.
TEST(ModuleFileCheck, RefusesDamagedModulesBeforeTheyAreMapped) {
  TempDir dir;
  for (const DamagedModule& damaged : testing_support::WriteDamagedModules(dir.Path())) {
    SCOPED_TRACE(damaged.name);
    const std::string path = dir.File(damaged.name);
    std::string reason;
    EXPECT_FALSE(minihost::CheckModuleFile(path, &reason));
    EXPECT_NE(reason.find(damaged.reason), std::string::npos) << reason;
    std::string error;
    EXPECT_EQ(minihost::LoadPlugin(path, &error), nullptr);
    // The loader's error is the path, a fixed phrase and the check's own reason, which shows that
    // the refusal came from the check and not from dlopen.
    EXPECT_EQ(error, path + ": cannot load the module: " + reason);
  }
  EXPECT_TRUE(minihost::LoadedPlugins().empty());
}

TEST(ModuleFileCheck, RefusesWhatIsNoFile) {
  TempDir dir;
  // The .dlt suffix makes the folder look like a module by name, so it has to be refused by its
  // file type.
  std::filesystem::create_directory(dir.File("folder.dlt"));
  std::string reason;
  EXPECT_FALSE(minihost::CheckModuleFile(dir.File("folder.dlt"), &reason));
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_FALSE(minihost::CheckModuleFile(dir.File("missing.dlt"), &reason));
  EXPECT_EQ(reason, "cannot open it: no such file or directory");
}

TEST(PluginFolder, LoadsEveryGoodModuleAndNamesEachSkippedOne) {
  TempDir dir;
  auto damaged = testing_support::WriteDamagedModules(dir.Path());
  std::filesystem::copy_file(KESTRUM_PLUGIN_PATH, dir.File("kestrum.dlt"));
  std::filesystem::create_directory(dir.File("folder.dlt"));
  minihost::PluginFolderLoad folder;
  std::string error;
  ASSERT_TRUE(minihost::LoadPluginFolder(dir.Path().string(), &folder, &error)) << error;
  ASSERT_EQ(folder.loaded.size(), 1u);
  EXPECT_EQ(minihost::FindPlugin(folder.loaded[0])->fileName, "kestrum.dlt");
  EXPECT_EQ(folder.skipped.size(), damaged.size()) << "a folder is not a module to skip";
  // Loaded modules are process-wide state, and this test has no fixture to unload them.
  minihost::UnloadAllPlugins();
}

}  // namespace

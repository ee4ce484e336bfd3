/*
 * Tests the check that refuses a damaged or special file before the loader maps it, and the folder
 * load that has to carry on past such files. The files are written into a temporary directory, and
 * the refusal texts are compared as well as the results. Checks that could block for ever run in a
 * forked child with a time limit, so that a hang counts as a failure instead of stopping the whole
 * run.
 */
#include "minihost/modules/module_file_check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <filesystem>
#include <string>

#include "minihost/modules/plugin_folder.h"
#include "minihost/modules/plugin_loader.h"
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
    // The loader's message is the path, a fixed phrase and the very reason the check gave, so its
    // wording must stay in step with the check.
    EXPECT_EQ(error, path + ": cannot load the module: " + reason);
  }
  EXPECT_TRUE(minihost::LoadedPlugins().empty());
}

// Runs check in a child process; answers whether it ended within seconds (a check that opens a
// named pipe waits for a writer that never comes).
bool EndsWithin(int seconds, const std::function<void()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    check();
    // Leaves without the exit handlers and stream flushing that the child inherited from the test
    // program.
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // With WNOHANG the call answers 0 while the child is still running and its process id once it
  // has ended.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The killed child still has to be waited for, or it would remain as a zombie process.
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Death by a signal and a non-zero exit status both count as failure, so a check can report a
  // wrong answer with _exit(1).
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ModuleFileCheck, RefusesWhatIsNoFileWithoutOpeningIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder.dlt"));
  ASSERT_EQ(mkfifo(dir.File("pipe.dlt").c_str(), 0600), 0);
  // The link is expected to give the pipe's reason, so the check has to judge the target and not
  // the link.
  std::filesystem::create_symlink(dir.File("pipe.dlt"), dir.File("link.dlt"));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("folder.dlt"), "not a regular file: a folder"},
      {dir.File("pipe.dlt"), "not a regular file: a named pipe"},
      {dir.File("link.dlt"), "not a regular file: a named pipe"},
      {"/dev/null", "not a regular file: a device"},
      {dir.File("missing.dlt"), "cannot open it: no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(EndsWithin(20, [&c] {
      std::string reason;
      // A failed EXPECT in the child would not reach the parent's results, so the outcome travels
      // as the exit status.
      if (minihost::CheckModuleFile(c.path, &reason) || reason != c.reason) _exit(1);
    })) << "wrong reason or no answer: expected " << c.reason;
    std::string reason;
    // Repeats the check in this process to show the actual reason on failure. The pipe and the
    // link to it are left out, because blocking here would hang the test.
    if (c.path != dir.File("pipe.dlt") && c.path != dir.File("link.dlt")) {
      EXPECT_FALSE(minihost::CheckModuleFile(c.path, &reason));
      EXPECT_EQ(reason, c.reason);
    }
  }
}

TEST(PluginFolder, LoadsEveryGoodModuleAndNamesEachSkippedOne) {
  TempDir dir;
  auto damaged = testing_support::WriteDamagedModules(dir.Path());
  std::filesystem::copy_file(KESTRUM_PLUGIN_PATH, dir.File("kestrum.dlt"));
  std::filesystem::create_directory(dir.File("folder.dlt"));
  ASSERT_EQ(mkfifo(dir.File("pipe.dlt").c_str(), 0600), 0);
  minihost::PluginFolderLoad folder;
  std::string error;
  // Skipped files do not make the folder load fail; they are listed beside the loaded ones.
  ASSERT_TRUE(minihost::LoadPluginFolder(dir.Path().string(), &folder, &error)) << error;
  ASSERT_EQ(folder.loaded.size(), 1u);
  EXPECT_EQ(minihost::FindPlugin(folder.loaded[0])->fileName, "kestrum.dlt");
  // The pipe is skipped with its line; a folder is not a module to skip.
  ASSERT_EQ(folder.skipped.size(), damaged.size() + 1);
  EXPECT_NE(std::find(folder.skipped.begin(), folder.skipped.end(),
                      dir.File("pipe.dlt") +
                          ": cannot load the module: not a regular file: a named pipe"),
            folder.skipped.end());
  // Loaded modules are shared by the whole process, and another test here expects to find none.
  minihost::UnloadAllPlugins();
}

}  // namespace

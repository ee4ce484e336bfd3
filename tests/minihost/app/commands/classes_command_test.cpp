/*
 * Runs the built minihost program through a shell and checks what its classes command prints and
 * how it exits. The tests reach the program through RunMinihost, which sends stderr to a file in
 * the test's scratch folder, reads stdout through a pipe and returns both texts with the exit
 * status. Each test makes its own scratch folder, which also holds the plug-in folders it lists.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "minihost/app/program_version.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  // Stays -1 when there is no exit code to report: popen failed, or the shell was ended by a
  // signal.
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs minihost with arguments (already quoted for the shell) and collects what it printed.
ProgramRun RunMinihost(const std::string& arguments, const testing_support::TempDir& scratch) {
  // Runs that share a scratch folder share this file; the shell's 2> empties it first, so err
  // holds the messages of the latest run alone.
  std::string errFile = scratch.File("stderr.txt");
  std::string command =
      std::string("'") + MINIHOST_PROGRAM + "' " + arguments + " 2>'" + errFile + "'";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[512];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  // The pipe is read to its end before this wait, or a program with much output would block on a
  // full pipe. stderr.txt is complete once pclose returns, so it is read after.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(errFile);
  return run;
}

const char* const kKestrumLines =
    "module kestrum.dlt version 0x07D00500 description \" Vornak \"\n"
    "class \"Trelvane\" id 0x185E5729:0x1E7550F8 super 0xC10 category \"2D maps\"\n";

TEST(ClassesCommand, ListsTheModulesOfThePluginFolderBesideTheProgram) {
  testing_support::TempDir scratch;
  ProgramRun run = RunMinihost("classes", scratch);
  // The lines are searched for, not compared whole, so further modules in that folder do not fail
  // the test.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kKestrumLines), std::string::npos) << run.out;
}

TEST(ClassesCommand, ListsAGivenFolderAndNamesAModuleItCannotLoad) {
  testing_support::TempDir scratch;
  fs::path plugins = scratch.Path() / "plugins";
  fs::create_directory(plugins);
  fs::copy_file(KESTRUM_PLUGIN_PATH, plugins / "kestrum.dlt");
  std::ofstream(plugins / "broken.dlt") << "not a module";
  std::ofstream(plugins / "notes.txt") << "not listed";

  ProgramRun run = RunMinihost("classes --plugins '" + plugins.string() + "'", scratch);
  EXPECT_EQ(run.status, 1) << "a module that does not load is an error the user can fix";
  // Comparing all of stdout also shows that neither broken.dlt nor notes.txt gets a line there.
  EXPECT_EQ(run.out, "host minihost version " + std::string(minihost::app::ProgramVersion()) + "\n" +
                         kKestrumLines);
  EXPECT_NE(run.err.find("broken.dlt"), std::string::npos) << run.err;
}

TEST(ClassesCommand, RefusesBadOptionsAndFoldersWithoutModules) {
  testing_support::TempDir scratch;
  fs::create_directory(scratch.Path() / "empty");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"classes --plugins", "--plugins needs a folder"},
      {"classes --frobnicate", "unknown option '--frobnicate'"},
      {"classes --plugins '" + scratch.File("missing") + "'", "cannot read the plug-in folder"},
      {"classes --plugins '" + scratch.File("empty") + "'", "no plug-in modules"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run = RunMinihost(c.arguments, scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace

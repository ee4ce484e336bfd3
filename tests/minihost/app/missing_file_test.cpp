// A file that does not exist is said in one wording by every command, whichever part of the
// host meets it first (the bitmap manager's check, a numbered pattern, an image list, a scene
// load): one line, the file named first, "FILE: file not found".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

TEST(MissingFile, EveryCommandSaysItInOneWordingNamingTheFile) {
  TempDir dir;
  const std::string image = dir.File("absent.png");
  const std::string scene = dir.File("absent.kscn");
  const std::string list = dir.File("absent.ifl");
  const std::string out = dir.File("never%04d.png");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"render", "--map", image, "--out", out}, "minihost render: " + image},
      {{"render", "--map", list, "--out", out}, "minihost render: " + list},
      {{"render", "--scene", scene, "--out", out}, "minihost render: " + scene},
      {{"scene", "new", "--map", image, "--out", scene}, "minihost scene new: " + image},
      {{"scene", "dump", scene}, "minihost scene dump: " + scene},
      {{"viewport", "--scene", scene, "--time", "0", "--out", dir.File("v.png")},
       "minihost viewport: " + scene},
      {{"edit", "--scene", scene, "--list"}, "minihost edit: " + scene},
      {{"inspect", "--map", image}, "minihost inspect: " + image},
  };
  for (const Case& k : cases) {
    ProgramResult run = RunMinihost(k.args);
    EXPECT_EQ(run.exitStatus, 1) << k.line;
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{k.line + ": file not found"});
  }
}

TEST(MissingFile, AFolderWhereASceneIsExpectedIsNotCalledMissing) {
  TempDir dir;
  ProgramResult run = RunMinihost({"scene", "dump", dir.Path().string()});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(Lines(run.err), std::vector<std::string>{"minihost scene dump: " +
                                                     dir.Path().string() +
                                                     ": cannot be opened for reading"});
}

}  // namespace

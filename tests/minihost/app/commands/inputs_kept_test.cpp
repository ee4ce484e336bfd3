// The commands that write one file (scene new, edit --save, viewport) refuse a name that is one
// of the files their map reads, as render does: the footage is never replaced by a scene or a
// display texture. A scene saved over itself by edit is a normal save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(InputsKept, CommandsThatWriteOneFileRefuseTheMapsFiles) {
  TempDir dir;
  ProgramResult made = RunMinihost({"footage", "--out", dir.File("clip/f%04d.png"), "--size",
                                    "32x24", "--frames", "3"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string list = dir.File("clip/f.ifl");
  const std::string image = dir.File("clip/f0001.png");
  const std::string scene = dir.File("s.kscn");
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", list, "--out", scene}).exitStatus, 0);
  const std::string single = dir.File("single.kscn");
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", image, "--out", single}).exitStatus, 0);
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the output the line names
    std::string is;       // what it is to the command
  };
  const std::vector<Case> cases = {
      {{"scene", "new", "--map", list, "--out", list}, list, "the map's list"},
      {{"scene", "new", "--map", list, "--out", image}, image, "line 2's image of the map's list"},
      {{"scene", "new", "--map", image, "--out", image}, image, "the map's image"},
      {{"edit", "--scene", scene, "--save", list}, list, "the map's list"},
      {{"edit", "--scene", scene, "--save", image}, image, "line 2's image of the map's list"},
      // The image the scene showed before the choice is still the user's footage.
      {{"edit", "--scene", single, "--do", "choose " + dir.File("clip/f0002.png"), "--save",
        image},
       image, "the map's image"},
      {{"viewport", "--map", image, "--time", "0", "--out", image}, image, "the map's image"},
      {{"viewport", "--scene", scene, "--time", "0", "--out", scene}, scene, "the scene"},
      {{"viewport", "--scene", scene, "--time", "0", "--out", list}, list, "the map's list"},
  };
  const std::string listBefore = Contents(list), imageBefore = Contents(image);
  const std::string sceneBefore = Contents(scene);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.refused);
    ProgramResult run = RunMinihost(c.args);
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty()) << run.err;
    EXPECT_NE(lines.back().find("cannot write " + c.refused + ": it is " + c.is + " ("),
              std::string::npos)
        << lines.back();
  }
  EXPECT_EQ(Contents(list), listBefore);
  EXPECT_EQ(Contents(image), imageBefore);
  EXPECT_EQ(Contents(scene), sceneBefore);

  // Saving the scene over itself stays a save.
  ProgramResult saved = RunMinihost({"edit", "--scene", scene, "--save", scene});
  EXPECT_EQ(saved.exitStatus, 0) << saved.err;
}

}  // namespace

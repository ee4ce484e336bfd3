// Numbered sequences as maps: "f%04d.png" and "f####.png" wherever a command takes a map name,
// read as the files that exist in number order; a gap is one line naming the missing file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// Frames f0005.png .. f0008.png, each of its own red.
class NumberedMap : public testing::Test {
 protected:
  // Numbering starts at 5, so output frame n must come from file n + 5. The reds are 100, 120, 140
  // and 160, all within 8 bits and all different, so a frame read from the wrong file shows in its
  // value.
  void SetUp() override {
    for (int n = 5; n <= 8; ++n) {
      testing_support::WriteSolidImage(folder.Path() / Name(n), {8, 6, 3, 8},
                                       {static_cast<uint16_t>(20 * n), 0, 0, 0});
    }
  }
  static std::string Name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.png", n);
    return name;
  }
  // The red of output frame n of a render into out%d.png.
  uint16_t RedOf(int n) {
    // The output pattern is "out%d.png" without padding, so plain std::to_string gives the same
    // name, such as out0.png.
    testing_support::ImageReadBack frame =
        testing_support::ReadImageBack(folder.File("out" + std::to_string(n) + ".png"));
    // A function that returns a value cannot use ASSERT, so an unreadable frame is recorded here
    // and 0 is returned, which equals no source red.
    EXPECT_TRUE(frame.Read()) << frame.error;
    return frame.Read() ? frame.pixels[0] : 0;
  }
  // Each test gets its own fixture object, so the file removed in one test is still there in the
  // other.
  TempDir folder;
};

TEST_F(NumberedMap, RenderReadsTheFilesFromTheLowestNumber) {
  // Both spellings must select the same four files; the second pass writes over the first one's
  // output.
  for (const char* pattern : {"f%04d.png", "f####.png"}) {
    SCOPED_TRACE(pattern);
    ProgramResult run = RunMinihost({"render", "--map", folder.File(pattern), "--filter", "none",
                                     "--out", folder.File("out%d.png")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("rendered 4 frames 0-3"), std::string::npos) << run.out;
    // Widen8 brings the 8-bit source value to the scale of the pixels read back: frame 0 is
    // compared with Widen8(100), frame 3 with Widen8(160).
    for (int n = 0; n < 4; ++n) EXPECT_EQ(RedOf(n), testing_support::Widen8(20 * (n + 5))) << n;
  }
}

TEST_F(NumberedMap, EveryCommandTakesAPatternAndAGapIsOneLineNamingTheFile) {
  const std::string pattern = folder.File("f####.png");
  const std::string scene = folder.File("s.kscn");
  // This scene, made while all four files exist, is used again by the render and edit runs below.
  ProgramResult made = RunMinihost({"scene", "new", "--map", pattern, "--out", scene});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  ProgramResult fromScene = RunMinihost({"render", "--scene", scene, "--out", "null"});
  EXPECT_EQ(fromScene.exitStatus, 0) << fromScene.err;
  EXPECT_NE(fromScene.out.find("rendered 4 frames 0-3"), std::string::npos) << fromScene.out;
  ProgramResult inspect = RunMinihost({"inspect", "--map", pattern});
  EXPECT_EQ(inspect.exitStatus, 0) << inspect.err;
  // The newline in the searched text ends the number, so "frames: 40" would not pass.
  EXPECT_NE(inspect.out.find("frames: 4\n"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("kind: image sequence\n"), std::string::npos) << inspect.out;
  ProgramResult viewport =
      RunMinihost({"viewport", "--map", pattern, "--time", "0", "--out", folder.File("v.png")});
  EXPECT_EQ(viewport.exitStatus, 0) << viewport.err;

  // The editor's file choice takes a pattern as it takes a file: no message box.
  ProgramResult chosen =
      RunMinihost({"edit", "--scene", scene, "--do", "choose " + folder.File("f%04d.png")});
  EXPECT_EQ(chosen.exitStatus, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("map: " + folder.File("f%04d.png") + "\n"), std::string::npos)
      << chosen.out;
  EXPECT_EQ(chosen.out.find("messagebox"), std::string::npos) << chosen.out;

  // Number 6 has files on both sides of it, which makes a gap and not just a shorter sequence.
  std::filesystem::remove(folder.Path() / Name(6));
  // The order matters: "scene new" is expected to fail here, and the render after it needs the
  // scene file from the earlier run still in place to reach the missing image.
  const std::vector<std::vector<std::string>> commands = {
      {"render", "--map", pattern, "--out", "null"},
      {"scene", "new", "--map", pattern, "--out", scene},
      {"render", "--scene", scene, "--out", "null"},
      {"inspect", "--map", pattern},
  };
  for (const std::vector<std::string>& args : commands) {
    ProgramResult run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << args[0] << " " << args[1];
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    // The line names the concrete file f0006.png, not the pattern the command was given.
    EXPECT_NE(run.err.find(folder.File("f0006.png") + " is missing"), std::string::npos)
        << run.err;
  }
  // A pattern that matches nothing has no gap to name, so it gets a message of its own.
  ProgramResult none = RunMinihost({"render", "--map", folder.File("g%04d.png"), "--out", "null"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_NE(none.err.find("no file of the folder matches"), std::string::npos) << none.err;
}

}  // namespace

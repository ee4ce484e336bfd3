// minihost footage, end to end.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// Runs the footage command in a temporary folder and checks the numbered images, the list written
// beside them and the error output. Lists are read back line by line and compared whole, so order,
// count and bare file names without a folder all matter.
std::vector<std::string> FileLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FootageCommand, WritesTheFramesAndAListBesideThem) {
  TempDir folder;
  ProgramResult run = RunMinihost(
      {"footage", "--out", folder.File("shots/take_%03d.png"), "--size", "32x24", "--frames", "3"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The list takes the pattern's stem without the underscore before the number: take_%03d.png
  // gives take.ifl.
  const std::string list = folder.File("shots/take.ifl");
  EXPECT_NE(run.out.find(list), std::string::npos) << run.out;
  EXPECT_EQ(FileLines(list),
            (std::vector<std::string>{"take_000.png", "take_001.png", "take_002.png"}));
  for (int n = 0; n < 3; ++n) {
    auto in = OIIO::ImageInput::open(folder.File("shots/take_00" + std::to_string(n) + ".png"));
    // open gives a null pointer on failure, so the test must stop before the spec is read.
    ASSERT_TRUE(in) << OIIO::geterror();
    EXPECT_EQ(in->spec().width, 32);
    EXPECT_EQ(in->spec().height, 24);
  }
  // Numbering starts at 0, so 003 would be a fourth frame.
  EXPECT_FALSE(std::filesystem::exists(folder.File("shots/take_003.png")));
}

TEST(FootageCommand, WithoutAStemTheListIsCalledFootage) {
  TempDir folder;
  ProgramResult run =
      RunMinihost({"footage", "--out", folder.File("%02d.png"), "--size", "8x6", "--frames", "2"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(FileLines(folder.File("footage.ifl")), (std::vector<std::string>{"00.png", "01.png"}));
}

TEST(FootageCommand, BadOptionsExitWithOneLine) {
  TempDir folder;
  const std::string out = folder.File("f%04d.png");
  // In order: no --out, no frame number in the pattern, a malformed size, no frames, an option
  // without its value, an unknown option, and an unknown image format.
  const std::vector<std::vector<std::string>> cases = {
      {"footage"},
      {"footage", "--out", folder.File("f.png")},
      {"footage", "--out", out, "--size", "8by6"},
      {"footage", "--out", out, "--frames", "0"},
      {"footage", "--out", out, "--frames"},
      {"footage", "--out", out, "--colour", "red"},
      {"footage", "--out", folder.File("f%04d.nosuchformat")},
  };
  for (const auto& args : cases) {
    ProgramResult run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << args.back();
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

}  // namespace

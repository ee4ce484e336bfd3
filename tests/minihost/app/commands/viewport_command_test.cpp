// minihost viewport: the display texture of a map at a time, written to a file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/image_read_back.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChannelValues;
using testing_support::Widen8;

// The height is even, so a frame splits into two fields of four rows. Both sizes are small enough
// that WriteClip's products fit 8 bits: the last column gives 5 * 40 = 200 and the last row 7 * 30
// = 210.
constexpr int kWidth = 6;
constexpr int kHeight = 8;

// The status stays -1 when the pipe could not be opened or the command did not exit normally, so
// it matches neither the 0 nor the 1 the tests expect.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The command goes through a shell, where single quotes keep spaces and special characters
// literal. The text itself must hold no single quote, which would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The arguments reach the shell as they stand, so callers quote their own paths. popen's pipe
// carries standard output alone; standard error goes to a file in the scratch folder, which each
// run overwrites.
ProgramRun RunMinihost(const std::string& arguments, const testing_support::TempDir& scratch) {
  const std::string errFile = scratch.File("stderr.txt");
  const std::string command =
      Quoted(MINIHOST_PROGRAM) + " " + arguments + " 2>" + Quoted(errFile);
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[512];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  // pclose waits for the command to end, so the error file is complete before it is read below.
  const int raw = pclose(pipe);
  // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
  // WEXITSTATUS turns it back into 1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

// Three 8-bit frames; pixel (x, y) of frame f is (f * 70, y * 30, x * 40).
std::string WriteClip(const testing_support::TempDir& dir) {
  std::vector<std::string> lines;
  for (int frame = 0; frame < 3; ++frame) {
    const std::string name = "f" + std::to_string(frame) + ".png";
    testing_support::WriteImage(dir.Path() / name, {kWidth, kHeight, 3, 8},
                                [frame](int x, int y) {
                                  // Each channel carries one coordinate, so a wrong frame, row or
                                  // column shows up in its own channel. Pixel (5, 7) of frame 2 is
                                  // (140, 210, 200).
                                  return ChannelValues{static_cast<uint16_t>(frame * 70),
                                                       static_cast<uint16_t>(y * 30),
                                                       static_cast<uint16_t>(x * 40), 0};
                                });
    // The list holds bare names, since it is written to the same folder as the frames.
    lines.push_back(name);
  }
  return testing_support::WriteTextLines(dir.Path() / "clip.ifl", lines);
}


TEST(ViewportCommand, WritesTheSeparatedFrameOfTheTime) {
  testing_support::TempDir dir;
  const std::string clip = WriteClip(dir);
  const std::string out = dir.File("v.png");
  // Time 420 lies in frame 2 (ticks 320 to 479).
  const ProgramRun run = RunMinihost(
      "viewport --map " + Quoted(clip) + " --time 420 --out " + Quoted(out), dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("v.png"), std::string::npos) << run.out;
  const testing_support::ImageReadBack image = testing_support::ReadImageBack(out);
  ASSERT_TRUE(image.Read()) << image.error;
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  EXPECT_EQ(image.fileFormat, "uint8");
  // Output row 3 comes from source row 6, with green 180, and output row 4 from source row 1, with
  // green 30.
  for (int y = 0; y < kHeight; ++y) {
    // Even rows 0, 2, 4, 6 in the top half, odd rows 1, 3, 5, 7 in the bottom half.
    const int source = y < kHeight / 2 ? 2 * y : 2 * (y - kHeight / 2) + 1;
    for (int x = 0; x < kWidth; ++x) {
      // Red is 2 * 70 in the whole image, which shows that both halves come from frame 2.
      EXPECT_EQ(image.At(x, y, 0), Widen8(140)) << x << "," << y;
      EXPECT_EQ(image.At(x, y, 1), Widen8(source * 30)) << x << "," << y;
      EXPECT_EQ(image.At(x, y, 2), Widen8(x * 40)) << x << "," << y;
    }
  }
}

TEST(ViewportCommand, ReportsAMissingImageAsTheModulesBoxSaysIt) {
  testing_support::TempDir dir;
  const std::string image = testing_support::WriteSolidImage(dir.Path() / "still.png",
                                                             {4, 4, 3, 8}, {10, 20, 30, 0});
  const std::string scene = dir.File("s.kscn");
  ASSERT_EQ(RunMinihost("scene new --map " + Quoted(image) + " --out " + Quoted(scene), dir).status,
            0);
  // The image must exist while the scene is made and be gone before the viewport runs, so that the
  // failure comes from loading the scene's map.
  fs::remove(image);
  const std::string out = dir.File("v.png");
  const ProgramRun run =
      RunMinihost("viewport --scene " + Quoted(scene) + " --time 0 --out " + Quoted(out), dir);
  EXPECT_EQ(run.status, 1);
  // The comparison is exact: the box gives the bare file name without its folder, and nothing else
  // may be printed to standard output.
  EXPECT_EQ(run.out, "messagebox \"Bitmap Texture Error\": File Not Found: still.png\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(run.err.find("minihost viewport:"), std::string::npos) << run.err;
  // The first newline is also the last character, so the message is a single line. Empty text
  // would pass here, as npos equals 0 - 1 in size_t, but it fails the check above.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(ViewportCommand, AMissingMapImageIsReportedByTheModulesBox) {
  testing_support::TempDir dir;
  const std::string out = dir.File("v.png");
  const ProgramRun run = RunMinihost(
      "viewport --map " + Quoted(dir.File("gone/clip.png")) + " --time 0 --out " + Quoted(out),
      dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "messagebox \"Bitmap Texture Error\": File Not Found: clip.png\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST(ViewportCommand, BadArgumentsExitOneWithOneLine) {
  testing_support::TempDir dir;
  const std::string clip = WriteClip(dir);
  const std::string out = Quoted(dir.File("v.png"));
  // Each case breaks a valid command in one way: no time, a time that is no number, one beyond 32
  // bits, no output, no map, a map that does not exist, and an unknown option.
  const std::string cases[] = {
      "viewport --map " + Quoted(clip) + " --out " + out,
      "viewport --map " + Quoted(clip) + " --time soon --out " + out,
      "viewport --map " + Quoted(clip) + " --time 99999999999 --out " + out,
      "viewport --map " + Quoted(clip) + " --time 0",
      "viewport --time 0 --out " + out,
      "viewport --map " + Quoted(dir.File("none.png")) + " --time 0 --out " + out,
      "viewport --map " + Quoted(clip) + " --time 0 --out " + out + " --colour red",
  };
  for (const std::string& arguments : cases) {
    const ProgramRun run = RunMinihost(arguments, dir);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << "\n" << run.err;
    // The path is built again without the shell quotes that out carries. The cases share one
    // folder, so a file written by one would fail those after it too.
    EXPECT_FALSE(fs::exists(dir.File("v.png"))) << arguments;
  }
}

}  // namespace

// The time line of a render: --fps and --ticks-per-frame, the footage's own rate when neither is
// given, the rate a movie declares (as ffprobe reads it back), and the default output range
// that covers the whole sequence as its start frame and playback rate place it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ProbeStreamEntry;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// A short FFV1 movie made by FFmpeg at rate (an FFmpeg rate: 25, 30000/1001).
std::string MakeClip(const TempDir& folder, const std::string& rate) {
  const std::string file = folder.File("source.mkv");
  testing_support::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=32x24:r=" + rate, "-frames:v",
                              "2", "-c:v", "ffv1", file});
  return file;
}

struct RateCase {
  const char* name;
  const char* sourceRate;  // the footage's: a movie at that rate, or "" for a still image
  const char* fps;         // --fps, or "" for none
  const char* declared;    // the rendered movie's r_frame_rate
  const char* summary;     // the rate as the summary line says it
  // The container: Matroska counts time in milliseconds, too coarse for ffprobe to tell
  // 60000/1001 from the times of a few frames; QuickTime keeps the rate's own time base.
  const char* extension = ".mkv";
};

class MovieRate : public testing::TestWithParam<RateCase> {};

TEST_P(MovieRate, IsDeclaredAsGivenOrAsTheFootageRuns) {
  const RateCase& c = GetParam();
  TempDir folder;
  std::string map = std::string(c.sourceRate).empty()
                        ? testing_support::WriteSolidImage(folder.Path() / "still.png",
                                                           {32, 24, 3, 8}, {90, 60, 30, 0})
                        : MakeClip(folder, c.sourceRate);
  const std::string movie = folder.File(std::string("out") + c.extension);
  std::vector<std::string> args{"render", "--map", map, "--out", movie, "--frames", "0-2"};
  if (!std::string(c.fps).empty()) args.insert(args.end(), {"--fps", c.fps});
  ProgramResult run = RunMinihost(args);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), c.declared);
  EXPECT_EQ(ProbeStreamEntry(movie, "nb_read_frames"), "3");
  EXPECT_NE(run.out.find(std::string(", ") + c.summary + " fps,"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, MovieRate,
    testing::Values(RateCase{"Fps25", "", "25", "25/1", "25"},
                    RateCase{"Fps2997", "", "29.97", "30000/1001", "30000/1001"},
                    RateCase{"Fps50", "", "50", "50/1", "50"},
                    RateCase{"Fps23976", "", "23.976", "24000/1001", "24000/1001"},
                    RateCase{"FpsAsFraction", "", "60000/1001", "60000/1001", "60000/1001", ".mov"},
                    RateCase{"Fps25InQuickTime", "", "25", "25/1", "25", ".mov"},
                    RateCase{"StillImageRunsAtTheDefault", "", "", "30/1", "30"},
                    RateCase{"SourceAt25", "25", "", "25/1", "25"},
                    RateCase{"SourceAt2997", "30000/1001", "", "30000/1001", "30000/1001"},
                    RateCase{"FpsOverTheSource", "25", "50", "50/1", "50"}),
    [](const testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

TEST(RenderTiming, TicksPerFrameOverrideTheFootageAndExcludeFps) {
  TempDir folder;
  const std::string clip = MakeClip(folder, "25");
  const std::string movie = folder.File("ticks.mkv");
  ProgramResult run = RunMinihost(
      {"render", "--map", clip, "--out", movie, "--frames", "0", "--ticks-per-frame", "96"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), "50/1");

  ProgramResult both = RunMinihost({"render", "--map", clip, "--out", movie, "--fps", "25",
                                    "--ticks-per-frame", "192"});
  EXPECT_EQ(both.exitStatus, 1);
  EXPECT_NE(both.err.find("either --fps or --ticks-per-frame"), std::string::npos) << both.err;
  for (const char* refused : {"7", "29.970", "4800", "0", "abc"}) {
    ProgramResult bad = RunMinihost({"render", "--map", clip, "--out", movie, "--fps", refused});
    EXPECT_EQ(bad.exitStatus, 1) << refused;
    EXPECT_EQ(testing_support::Lines(bad.err).size(), 1u) << bad.err;
    EXPECT_NE(bad.err.find("--fps takes"), std::string::npos) << bad.err;
  }
}

// A scene made with --fps keeps the ticks per frame of that rate, and a render of the scene
// runs at them.
TEST(RenderTiming, SceneKeepsItsOwnTicksPerFrame) {
  TempDir folder;
  const std::string clip = MakeClip(folder, "30000/1001");
  const std::string scene = folder.File("s.kscn");
  ProgramResult made = RunMinihost({"scene", "new", "--map", clip, "--fps", "50", "--out", scene});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_NE(made.out.find("50 fps (96 ticks per frame)"), std::string::npos) << made.out;
  const std::string movie = folder.File("scene.mkv");
  ProgramResult run = RunMinihost({"render", "--scene", scene, "--out", movie, "--frames", "0"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), "50/1");
  // A scene made from footage without --fps runs at the footage's ticks and keeps its exact
  // rate, which a render of the scene declares; --ticks-per-frame over it declares its own.
  ProgramResult fromFootage = RunMinihost({"scene", "new", "--map", clip, "--out", scene});
  ASSERT_EQ(fromFootage.exitStatus, 0) << fromFootage.err;
  EXPECT_NE(fromFootage.out.find("30000/1001 fps (160 ticks per frame)"), std::string::npos)
      << fromFootage.out;
  ProgramResult dump = RunMinihost({"scene", "dump", scene});
  EXPECT_NE(dump.out.find("30000/1001"), std::string::npos) << dump.out;
  struct SceneRender {
    std::vector<std::string> timing;
    const char* declared;
  };
  for (const SceneRender& c : {SceneRender{{}, "30000/1001"},
                               SceneRender{{"--ticks-per-frame", "160"}, "30/1"},
                               SceneRender{{"--fps", "25"}, "25/1"}}) {
    std::vector<std::string> args{"render", "--scene", scene, "--out", movie, "--frames", "0"};
    args.insert(args.end(), c.timing.begin(), c.timing.end());
    ProgramResult again = RunMinihost(args);
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), c.declared) << c.declared;
  }
}

struct RangeCase {
  std::vector<std::string> timing;  // --rate and --start-frame as given
  const char* summary;              // the frames the render says it rendered
};

// Without --frames the render runs until the sequence of 3 frames has shown its last one.
TEST(RenderTiming, DefaultRangeCoversTheWholeSequence) {
  TempDir folder;
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "f" + std::to_string(i) + ".png";
    testing_support::WriteSolidImage(folder.Path() / name, {8, 6, 3, 8},
                                     {static_cast<uint16_t>(40 * i), 0, 0, 0});
    lines.push_back(name);
  }
  const std::string list = testing_support::WriteTextLines(folder.Path() / "f.ifl", lines);
  const RangeCase cases[] = {
      {{}, "rendered 3 frames 0-2"},
      {{"--rate", "0.5"}, "rendered 6 frames 0-5"},
      {{"--start-frame", "2"}, "rendered 5 frames 0-4"},
      {{"--start-frame", "2", "--rate", "0.5"}, "rendered 8 frames 0-7"},
      {{"--rate", "2"}, "rendered 2 frames 0-1"},
  };
  for (const RangeCase& c : cases) {
    std::vector<std::string> args{"render", "--map", list, "--out", "null"};
    args.insert(args.end(), c.timing.begin(), c.timing.end());
    ProgramResult run = RunMinihost(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
  }
  // The last output frame shows the sequence's last frame: with --rate 0.5, frame 5 shows
  // frame 2 (red 80), with --start-frame 2 frame 4 does.
  for (const std::vector<std::string>& timing :
       {std::vector<std::string>{"--rate", "0.5", "--frames", "5"},
        std::vector<std::string>{"--start-frame", "2", "--frames", "4"}}) {
    std::vector<std::string> args{"render", "--map", list, "--filter", "none", "--out",
                                  folder.File("last%d.png")};
    args.insert(args.end(), timing.begin(), timing.end());
    ProgramResult run = RunMinihost(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    testing_support::ImageReadBack last = testing_support::ReadImageBack(
        folder.File("last" + timing.back() + ".png"));
    ASSERT_TRUE(last.Read()) << last.error;
    EXPECT_EQ(last.pixels[0], testing_support::Widen8(80)) << timing.front();
  }
}

}  // namespace

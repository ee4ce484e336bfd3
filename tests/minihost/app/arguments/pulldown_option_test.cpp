// --pulldown on the command line and the pulldown lines of inspect, on clips that FFmpeg's
// telecine filter makes from a 24p source: render, scene new (the choice stored beside the
// footage's name), viewport, and the values the option refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::RunFfmpeg;
using testing_support::RunMinihost;
using testing_support::TempDir;

constexpr int kSourceFrames = 40;

std::map<std::string, std::string> Keys(const std::string& out) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : testing_support::Lines(out)) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) keys[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return keys;
}

std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 24p source and its 3:2 telecine trimmed to start at phase (FFV1, 4:4:4: lossless).
struct TelecinedClip {
  std::string source;
  std::string clip;
};

TelecinedClip MakeClip(const TempDir& dir, int phase) {
  TelecinedClip made{dir.File("source.mkv"), dir.File("clip.mkv")};
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=24000/1001", "-filter_complex",
             "[0]trim=end_frame=" + std::to_string(kSourceFrames) +
                 ",format=yuv444p,split[s][t];[t]telecine=pattern=23,trim=start_frame=" +
                 std::to_string(phase) + ",setpts=PTS-STARTPTS[v]",
             "-map", "[s]", "-c:v", "ffv1", made.source, "-map", "[v]", "-c:v", "ffv1",
             made.clip});
  return made;
}

// Renders whole frames without filtering, which reproduce the map's frames exactly.
ProgramResult RenderFrames(const std::vector<std::string>& source, const std::string& pattern) {
  std::vector<std::string> args{"render"};
  args.insert(args.end(), source.begin(), source.end());
  args.insert(args.end(), {"--fields", "none", "--filter", "none", "--out", pattern});
  return RunMinihost(args);
}

std::string Frame(const TempDir& dir, const std::string& prefix, int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), frame);
  return dir.File(name);
}

int CountLinesStarting(const std::string& out, const std::string& start) {
  int count = 0;
  for (const std::string& line : testing_support::Lines(out)) count += line.rfind(start, 0) == 0;
  return count;
}

TEST(InspectPulldown, PrintsTheCadenceAndItsPhase) {
  for (int phase : {0, 2, 4}) {
    TempDir dir;
    TelecinedClip made = MakeClip(dir, phase);
    ProgramResult run = RunMinihost({"inspect", "--map", made.clip});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    auto keys = Keys(run.out);
    const int videoFrames = kSourceFrames * 5 / 4 - phase;
    EXPECT_EQ(keys["pulldown"],
              "3:2, phase " + std::to_string(phase) + ", frames 0-" +
                  std::to_string(videoFrames - 1))
        << run.out;
    // Every film frame that starts in a trimmed frame is lost: one for each frame of phase.
    EXPECT_EQ(keys["pulldown film frames"], std::to_string(kSourceFrames - phase));
    EXPECT_EQ(keys["pulldown field order"], "even");

    ProgramResult plain = RunMinihost({"inspect", "--map", made.source});
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    EXPECT_EQ(Keys(plain.out)["pulldown"], "none");
    EXPECT_EQ(Keys(plain.out).count("pulldown film frames"), 0u);
  }
}

// With the pulldown removed the map's frames are the film frames: phase 2 loses the first two.
TEST(PulldownOption, RendersTheFilmFramesOfTheFootage) {
  TempDir dir;
  const int phase = 2;
  TelecinedClip made = MakeClip(dir, phase);
  ProgramResult source = RenderFrames({"--map", made.source}, dir.File("s%04d.png"));
  ASSERT_EQ(source.exitStatus, 0) << source.err;
  ProgramResult film =
      RenderFrames({"--map", made.clip, "--pulldown", "auto"}, dir.File("f%04d.png"));
  ASSERT_EQ(film.exitStatus, 0) << film.err;
  EXPECT_EQ(CountLinesStarting(film.out, "pulldown auto: removed 3:2, phase 2, frames 0-47"), 1)
      << film.out;
  for (int f = 0; f < kSourceFrames - phase; ++f) {
    std::string rendered = FileBytes(Frame(dir, "f", f));
    ASSERT_FALSE(rendered.empty()) << "film frame " << f << " missing";
    EXPECT_EQ(rendered, FileBytes(Frame(dir, "s", f + phase))) << "film frame " << f;
  }
  EXPECT_FALSE(std::filesystem::exists(Frame(dir, "f", kSourceFrames - phase)));
  // The film frames run at the film's rate: a movie of them declares 24000/1001.
  std::string movie = dir.File("film.mkv");
  ProgramResult filmMovie = RunMinihost({"render", "--map", made.clip, "--pulldown", "auto",
                                         "--fields", "none", "--out", movie});
  ASSERT_EQ(filmMovie.exitStatus, 0) << filmMovie.err;
  EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "r_frame_rate"), "24000/1001");
  EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "nb_read_frames"),
            std::to_string(kSourceFrames - phase));

  // The scene stores the choice beside the footage's name, and renders the same frames.
  std::string scene = dir.File("clip.scene");
  ProgramResult made2 =
      RunMinihost({"scene", "new", "--map", made.clip, "--pulldown", "3:2:2", "--out", scene});
  ASSERT_EQ(made2.exitStatus, 0) << made2.err;
  ProgramResult dump = RunMinihost({"scene", "dump", scene});
  EXPECT_NE(dump.out.find("pulldown: 3:2:2"), std::string::npos) << dump.out;
  ProgramResult fromScene = RenderFrames({"--scene", scene}, dir.File("g%04d.png"));
  ASSERT_EQ(fromScene.exitStatus, 0) << fromScene.err;
  for (int f : {0, 17, kSourceFrames - phase - 1}) {
    EXPECT_EQ(FileBytes(Frame(dir, "g", f)), FileBytes(Frame(dir, "f", f))) << "frame " << f;
  }
  EXPECT_FALSE(std::filesystem::exists(Frame(dir, "g", kSourceFrames - phase)));
}

// Auto changes nothing where nothing is found, and says so; none keeps the video frames.
TEST(PulldownOption, LeavesFootageWithoutPulldownAlone) {
  TempDir dir;
  TelecinedClip made = MakeClip(dir, 0);
  ProgramResult run =
      RenderFrames({"--map", made.source, "--pulldown", "auto"}, dir.File("a%04d.png"));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountLinesStarting(run.out, "pulldown auto: "), 1) << run.out;
  EXPECT_NE(run.out.find("shows no pulldown"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(Frame(dir, "a", kSourceFrames - 1)));

  ProgramResult none =
      RenderFrames({"--map", made.clip, "--pulldown", "none"}, dir.File("n%04d.png"));
  ASSERT_EQ(none.exitStatus, 0) << none.err;
  EXPECT_EQ(CountLinesStarting(none.out, "pulldown"), 0) << none.out;
  EXPECT_TRUE(std::filesystem::exists(Frame(dir, "n", kSourceFrames * 5 / 4 - 1)));
}

TEST(PulldownOption, ViewportShowsAFilmFrame) {
  TempDir dir;
  TelecinedClip made = MakeClip(dir, 3);
  ProgramResult run = RunMinihost({"viewport", "--map", made.clip, "--pulldown", "auto",
                                   "--time", "0", "--out", dir.File("view.png")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountLinesStarting(run.out, "pulldown auto: removed 3:2, phase 3"), 1) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("view.png")));
}

TEST(PulldownOption, RefusesValuesItDoesNotKnow) {
  TempDir dir;
  TelecinedClip made = MakeClip(dir, 0);
  for (const char* bad : {"32", "3:2:5", "3:2:", "2:3:3:2:-1", "Auto", "3:2:12"}) {
    ProgramResult run = RenderFrames({"--map", made.clip, "--pulldown", bad}, dir.File("x%04d.png"));
    EXPECT_EQ(run.exitStatus, 1) << bad;
    EXPECT_NE(run.err.find("--pulldown"), std::string::npos) << bad << ": " << run.err;
  }
}

}  // namespace

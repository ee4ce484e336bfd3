// render --pulldown-out: a 24p time line rendered to interlaced frames in a cadence, compared
// with FFmpeg's telecine filter on the same frames, and removed again by --pulldown auto.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

constexpr int kFilmFrames = 24;
// 24 frames a second: 200 ticks per frame at 4800 ticks a second.
constexpr const char* kFilmTicks = "200";

std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Frame(const TempDir& dir, const std::string& prefix, int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), frame);
  return dir.File(name);
}

// The md5 of each frame of a movie or an image sequence as ffmpeg decodes it to 16-bit RGB.
std::vector<std::string> FrameSums(const std::vector<std::string>& input) {
  std::vector<std::string> args = input;
  args.insert(args.end(), {"-pix_fmt", "rgb48le", "-f", "framemd5", "-"});
  std::vector<std::string> sums;
  for (const std::string& line : testing_support::Lines(RunFfmpeg(args))) {
    if (line.empty() || line[0] == '#') continue;
    sums.push_back(line.substr(line.rfind(',') + 1));
  }
  return sums;
}

struct Footage {
  std::string source;  // 24p, lossless
  ProgramResult wholeFrames;
};

// A 24p source and its frames rendered whole, s0000.png ...: what the time line shows.
Footage MakeSource(const TempDir& dir) {
  Footage footage{dir.File("source.mkv"), {}};
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=24", "-vf",
             "trim=end_frame=" + std::to_string(kFilmFrames) + ",format=yuv444p", "-c:v", "ffv1",
             footage.source});
  footage.wholeFrames = RunMinihost({"render", "--map", footage.source, "--ticks-per-frame",
                                     kFilmTicks, "--fields", "none", "--filter", "none", "--out",
                                     dir.File("s%04d.png")});
  return footage;
}

ProgramResult RenderWithPulldown(const Footage& footage, const std::string& cadence,
                                 const std::string& fields, const std::string& out) {
  return RunMinihost({"render", "--map", footage.source, "--ticks-per-frame", kFilmTicks,
                      "--fields", fields, "--filter", "none", "--pulldown-out", cadence, "--out",
                      out});
}

// At phase 0 the output is what FFmpeg's telecine filter makes of the film frames, frame for
// frame, with either field first; the movie declares its field order and 5/4 the rate.
TEST(RenderPulldownOut, LaysFieldsOutAsTelecineDoes) {
  TempDir dir;
  Footage footage = MakeSource(dir);
  ASSERT_EQ(footage.wholeFrames.exitStatus, 0) << footage.wholeFrames.err;
  struct Case {
    const char* cadence;
    const char* pattern;
    const char* fields;
    const char* firstField;
    const char* declared;
  };
  for (Case c : {Case{"3:2", "23", "even", "top", "tt"}, Case{"2:3:3:2", "2332", "even", "top", "tt"},
                 Case{"3:2", "23", "odd", "bottom", "bb"}}) {
    std::string movie = dir.File(std::string("out_") + c.pattern + c.fields + ".mkv");
    ProgramResult run = RenderWithPulldown(footage, c.cadence, c.fields, movie);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("in 30 frames 0-29"), std::string::npos) << run.out;
    std::vector<std::string> ours = FrameSums({"-i", movie});
    std::vector<std::string> telecined =
        FrameSums({"-framerate", "24", "-i", dir.File("s%04d.png"), "-vf",
                   std::string("setfield=") + (c.firstField[0] == 't' ? "tff" : "bff") +
                       ",telecine=first_field=" + c.firstField + ":pattern=" + c.pattern});
    EXPECT_EQ(ours, telecined) << c.cadence << " fields " << c.fields;
    EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "field_order"), c.declared);
    EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "r_frame_rate"), "30/1");
  }
}

// Added at any phase and removed again, the film frames come back whole; a film frame whose
// first field lies before the output (a phase that starts inside it) is lost, as it is on any
// telecined clip that starts there.
TEST(RenderPulldownOut, RoundTripsThroughRemoval) {
  TempDir dir;
  Footage footage = MakeSource(dir);
  ASSERT_EQ(footage.wholeFrames.exitStatus, 0) << footage.wholeFrames.err;
  for (const char* cadence : {"3:2", "2:3:3:2"}) {
    for (int phase = 0; phase < 5; ++phase) {
      const std::string name = std::string(cadence) + ":" + std::to_string(phase);
      std::string movie = dir.File("phase" + std::to_string(phase) + ".mkv");
      ProgramResult added = RenderWithPulldown(footage, name, "even", movie);
      ASSERT_EQ(added.exitStatus, 0) << added.err;
      std::string prefix =
          std::string(cadence == std::string("3:2") ? "r" : "q") + std::to_string(phase) + "_";
      ProgramResult removed = RunMinihost({"render", "--map", movie, "--pulldown", "auto",
                                           "--fields", "none", "--filter", "none", "--out",
                                           dir.File(prefix + "%04d.png")});
      ASSERT_EQ(removed.exitStatus, 0) << removed.err;
      EXPECT_NE(removed.out.find(std::string("removed ") + cadence + ", phase " +
                                 std::to_string(phase)),
                std::string::npos)
          << name << ": " << removed.out;
      // The first film frame back is the first source frame, or the second when it was cut.
      std::string first = FileBytes(Frame(dir, prefix, 0));
      const int lost = first == FileBytes(Frame(dir, "s", 0)) ? 0 : 1;
      for (int f = 0; f + lost < kFilmFrames; ++f) {
        EXPECT_EQ(FileBytes(Frame(dir, prefix, f)), FileBytes(Frame(dir, "s", f + lost)))
            << name << " film frame " << f;
      }
      // An odd number of fields ends on a field that repeats the last film frame, which then
      // comes back once more; nothing else follows.
      const std::string after = Frame(dir, prefix, kFilmFrames - lost);
      if (std::filesystem::exists(after)) {
        EXPECT_EQ(FileBytes(after), FileBytes(Frame(dir, "s", kFilmFrames - 1))) << name;
      }
      EXPECT_FALSE(std::filesystem::exists(Frame(dir, prefix, kFilmFrames - lost + 1))) << name;
      // Phases that start on a film frame's first field keep it.
      if (phase == 0 || phase == 1) {
        EXPECT_EQ(lost, 0) << name;
      }
    }
  }
}

// A time line at the film's own rate (the footage's, 24000/1001) becomes 30000/1001 video.
TEST(RenderPulldownOut, DeclaresFiveFourthsOfTheFilmRate) {
  TempDir dir;
  std::string film = dir.File("film.mkv");
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=24000/1001", "-vf",
             "trim=end_frame=8,format=yuv444p", "-c:v", "ffv1", film});
  std::string movie = dir.File("video.mkv");
  ProgramResult run = RunMinihost({"render", "--map", film, "--fields", "odd", "--pulldown-out",
                                   "3:2", "--out", movie});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "r_frame_rate"), "30000/1001");
  EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "field_order"), "bb");
  EXPECT_EQ(testing_support::ProbeStreamEntry(movie, "nb_read_frames"), "10");
}

TEST(RenderPulldownOut, RefusesWhatItCannotDo) {
  TempDir dir;
  Footage footage = MakeSource(dir);
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {{"--fields", "none", "--pulldown-out", "3:2"}, "--fields even or odd"},
           {{"--fields", "even", "--pulldown-out", "auto"}, "--pulldown-out"},
           {{"--fields", "even", "--pulldown-out", "3:2:7"}, "--pulldown-out"},
           {{"--fields", "even", "--pulldown-out", "3:2", "--chunk", "0/2"}, "--chunk"},
           {{"--fields", "even", "--pulldown-out", "3:2", "--ticks-per-frame", "161"},
            "divide by 5"},
       }) {
    std::vector<std::string> args{"render", "--map", footage.source, "--out",
                                  dir.File("x%04d.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << c.args.back();
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace

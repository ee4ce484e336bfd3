// A render opens its footage's first file as few times as its one probe and its one decode
// need: the map's check, the rate, the render's plan and the texture's load share the probe
// made when the map is opened (bmm/footage_probe.h), and none of them decodes a frame to learn
// the size. Counted with strace, from the opens the system itself sees, for each kind of
// footage; each bound is what the render opens now, so that an open added anywhere on the way
// fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::RunProgram;
using testing_support::TempDir;

// The lines of trace that open file: strace quotes the path as the program gave it.
int OpensOf(const fs::path& trace, const std::string& file) {
  std::ifstream in(trace);
  const std::string quoted = "\"" + file + "\"";
  int opens = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("openat(") != std::string::npos && line.find(quoted) != std::string::npos) {
      ++opens;
    }
  }
  return opens;
}

struct Footage {
  const char* kind;
  std::string map;        // what --map names
  std::string firstFile;  // the file whose opens are counted
  int mostOpens;
};

TEST(FootageOpens, OneRenderedFrameOpensTheFirstFileOnlyForItsProbeAndItsDecode) {
  if (testing_support::BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "the leak checker cannot run under strace's tracing; the plain build counts";
  }
  std::string strace;
  try {
    strace = testing_support::FindProgram("strace");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "strace is not installed (tools/install-deps test installs it)";
  }
  TempDir dir;
  const std::string frames = dir.File("clip/f%04d.png");
  fs::create_directories(dir.Path() / "clip");
  ASSERT_EQ(RunMinihost({"footage", "--out", frames, "--size", "320x240", "--frames", "6"})
                .exitStatus,
            0);
  const std::string list = dir.File("clip/f.ifl");
  const std::string ffv1 = dir.File("clip.mkv");
  ASSERT_EQ(RunMinihost({"render", "--map", list, "--out", ffv1}).exitStatus, 0);
  const std::string h264 = dir.File("clip.mp4");
  testing_support::RunFfmpeg({"-i", ffv1, "-c:v", "libx264", "-pix_fmt", "yuv420p", h264});
  const std::string first = dir.File("clip/f0000.png");
  // The PNG reader opens a file five times for its header (two readable checks, the
  // signature, the chunks' completeness, libpng's header read) and once to decode it; a list
  // also checks that each listed file is there. A movie's reader opens it three times
  // (the readable check, the stream, the stream again at its start after indexing) and its
  // opening decodes frame 0, which the render then takes from it.
  const Footage footage[] = {
      {"image list of PNG files", list, first, 7},
      {"numbered PNG sequence", frames, first, 7},
      {"FFV1 movie", ffv1, ffv1, 3},
      {"H.264 movie", h264, h264, 3},
  };
  for (const Footage& clip : footage) {
    SCOPED_TRACE(clip.kind);
    const fs::path trace = dir.Path() / "trace.txt";
    // The study cache is off, so that nothing a run before left decides what this one reads.
    ProgramResult run = RunProgram(
        strace, {"-f", "-qq", "-e", "trace=openat", "-o", trace.string(), "-E",
                 "MINIHOST_STUDY_CACHE=off", MINIHOST_PROGRAM, "render", "--map", clip.map,
                 "--out", "null", "--frames", "0-0", "--no-field-order-warning"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("rendered 1 frame 0-0 at 320x240"), std::string::npos) << run.out;
    const int opens = OpensOf(trace, clip.firstFile);
    EXPECT_GT(opens, 0) << "the trace shows no open of " << clip.firstFile;
    EXPECT_LE(opens, clip.mostOpens) << clip.firstFile;
  }
}

}  // namespace

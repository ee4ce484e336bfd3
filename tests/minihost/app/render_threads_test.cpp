// minihost render with threads: any thread count writes the same bytes, and --out null renders
// without writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

constexpr int kFrames = 7;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a folder by name, with their bytes.
std::vector<std::pair<std::string, std::string>> Files(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back(entry.path().filename().string(), Contents(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

class RenderThreads : public testing::Test {
 protected:
  void SetUp() override {
    // An odd height, so that the two fields have different numbers of lines, and a width that
    // no piece of work divides evenly.
    ProgramResult made = RunMinihost({"footage", "--out", folder.File("clip/f%04d.png"),
                                      "--size", "97x61", "--frames", std::to_string(kFrames)});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
  }

  ProgramResult Render(const std::string& threads, const std::string& out,
                       const std::vector<std::string>& options) {
    std::vector<std::string> args{"render", "--map", folder.File("clip/f.ifl"), "--out", out,
                                  "--threads", threads};
    args.insert(args.end(), options.begin(), options.end());
    return RunMinihost(args);
  }

  TempDir folder;
};

TEST_F(RenderThreads, OneThreadAndEightWriteTheSameBytes) {
  const std::vector<std::vector<std::string>> cases = {
      {"--filter", "none", "--depth", "8"},
      {"--filter", "pyramidal", "--fields", "odd"},
      {"--filter", "sat", "--fields", "none", "--depth", "8"},
      {"--map-class", "plain", "--filter", "pyramidal", "--quad", "-5,3,90,70"},
      {"--rate", "0.5", "--end", "pingpong", "--frames", "0-12", "--size", "50x33"},
  };
  int n = 0;
  for (const auto& options : cases) {
    const fs::path one = folder.File("one" + std::to_string(n));
    const fs::path eight = folder.File("eight" + std::to_string(n));
    ++n;
    ProgramResult a = Render("1", (one / "r%03d.png").string(), options);
    ProgramResult b = Render("8", (eight / "r%03d.png").string(), options);
    ASSERT_EQ(a.exitStatus, 0) << a.err;
    ASSERT_EQ(b.exitStatus, 0) << b.err;
    const std::string summaryA = a.out.substr(0, a.out.find(':'));
    EXPECT_EQ(summaryA, b.out.substr(0, b.out.find(':')));
    auto filesOne = Files(one);
    auto filesEight = Files(eight);
    ASSERT_FALSE(filesOne.empty());
    ASSERT_EQ(filesOne.size(), filesEight.size()) << options[1];
    for (size_t i = 0; i < filesOne.size(); ++i) {
      EXPECT_EQ(filesOne[i].first, filesEight[i].first);
      EXPECT_TRUE(filesOne[i].second == filesEight[i].second)
          << filesOne[i].first << " differs with options starting " << options[0] << " "
          << options[1];
    }
  }
}

// A movie takes its frames in order from one encoder: eight threads give the frames one gives.
// (The container's own header holds a unique id, so the files differ byte for byte.)
TEST_F(RenderThreads, AMovieGetsItsFramesInOrderWhateverTheThreads) {
  ProgramResult a = Render("1", folder.File("one.mkv"), {"--frames", "0-12"});
  ProgramResult b = Render("8", folder.File("eight.mkv"), {"--frames", "0-12"});
  ASSERT_EQ(a.exitStatus, 0) << a.err;
  ASSERT_EQ(b.exitStatus, 0) << b.err;
  auto one = testing_support::DecodeWithFfmpeg(folder.File("one.mkv"), 97, 61, "", 16);
  auto eight = testing_support::DecodeWithFfmpeg(folder.File("eight.mkv"), 97, 61, "", 16);
  ASSERT_EQ(one.frames.size(), 13u);
  EXPECT_TRUE(one.frames == eight.frames);
  // Frames follow the clip: the footage moves, so neighbouring frames differ.
  EXPECT_NE(one.frames[0], one.frames[1]);
}

TEST_F(RenderThreads, AFrameThatCannotBeReadIsReportedAsWithOneThread) {
  // Frame 3's file is damaged: every thread count reports the same frames and the same reason.
  std::ofstream(folder.File("clip/f0003.png"), std::ios::binary | std::ios::trunc) << "not a png";
  ProgramResult a = Render("1", folder.File("one/r%03d.png"), {});
  ProgramResult b = Render("8", folder.File("eight/r%03d.png"), {});
  EXPECT_EQ(a.exitStatus, 1);
  EXPECT_EQ(b.exitStatus, a.exitStatus);
  EXPECT_NE(a.out.find("frames not read: 3"), std::string::npos) << a.out;
  EXPECT_EQ(b.out.substr(b.out.find(';')), a.out.substr(a.out.find(';')));
  EXPECT_EQ(b.err, a.err);
}

TEST_F(RenderThreads, AFrameThatCannotBeWrittenStopsTheRenderWithItsName) {
  // A folder stands where frame 2's file would go.
  fs::create_directories(folder.File("out/r002.png"));
  ProgramResult r = Render("8", folder.File("out/r%03d.png"), {});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("r002.png"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(folder.File("out/r001.png")));
}

TEST_F(RenderThreads, NullOutputRendersEveryFrameAndWritesNothing) {
  const auto before = Files(folder.Path());
  ProgramResult r = Render("4", "null", {"--depth", "8"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("rendered 7 frames 0-6"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": null;"), std::string::npos) << r.out;
  EXPECT_EQ(Files(folder.Path()), before);
  EXPECT_FALSE(fs::exists("null"));
}

TEST_F(RenderThreads, ThreadCountsThatAreNotWholeAndPositiveAreRefused) {
  for (const char* bad : {"0", "-2", "many", "1.5"}) {
    ProgramResult r = Render(bad, "null", {});
    EXPECT_EQ(r.exitStatus, 1) << bad;
    EXPECT_NE(r.err.find("--threads"), std::string::npos) << r.err;
  }
}

}  // namespace

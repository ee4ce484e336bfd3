#include "bench/output_comparison.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChannelValues;
using testing_support::ImageShape;

constexpr int kFrames = 3;
constexpr int kSize = 4;

// A pixel of frame n: a gradient that differs from frame to frame.
ChannelValues Gradient(int n, int x, int y) {
  return {static_cast<uint16_t>(10 * x + n), static_cast<uint16_t>(20 * y),
          static_cast<uint16_t>(x + y + 100), 255};
}

std::string FrameName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "f%03d.png", number);
  return name;
}

// Writes frames numbered from first; change alters what one of them holds.
struct Change {
  int frame = -1;           // the frame changed (-1: none)
  int redStep = 0;          // added to the red of pixel (1, 2)
  ImageShape shape{kSize, kSize, 4, 8};
  bool missing = false;     // the frame is not written at all
};

void WriteFrames(const fs::path& folder, int first, const Change& change) {
  fs::create_directories(folder);
  for (int n = 0; n < kFrames; ++n) {
    const bool changed = n == change.frame;
    if (changed && change.missing) continue;
    const ImageShape shape = changed ? change.shape : ImageShape{kSize, kSize, 4, 8};
    testing_support::WriteImage(folder / FrameName(first + n), shape, [&](int x, int y) {
      ChannelValues value = Gradient(n, x, y);
      if (changed && x == 1 && y == 2) value[0] = static_cast<uint16_t>(value[0] + change.redStep);
      return value;
    });
  }
}

struct Case {
  const char* name;
  Change change;
  bool same;
  const char* detail;  // a part of the detail the check gives
};

// minihost's frames from 0, FFmpeg's from 1, as the two programs number them.
TEST(OutputComparison, ComparePngFramesFindsEveryDifference) {
  const Case cases[] = {
      {"identical", {}, true, "same pixels"},
      {"one sample one 8-bit step off", {1, 1}, false, "from frame 1 on"},
      {"one sample far off", {2, 100}, false, "at most 25700 / 65535"},
      {"a frame of another size", {0, 0, {kSize, kSize + 1, 4, 8}}, false, "4x4x4, FFmpeg's 4x5x4"},
      {"a frame without alpha", {0, 0, {kSize, kSize, 3, 8}}, false, "4x4x4, FFmpeg's 4x4x3"},
      {"a frame missing", {1, 0, {kSize, kSize, 4, 8}, true}, false, "FFmpeg 2, of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir temp;
    WriteFrames(temp.Path() / "ours", 0, {});
    WriteFrames(temp.Path() / "theirs", 1, c.change);
    bench::PixelCheck check =
        bench::ComparePngFrames({temp.Path() / "ours", 0}, {temp.Path() / "theirs", 1}, kFrames);
    EXPECT_EQ(check.same, c.same);
    EXPECT_NE(check.detail.find(c.detail), std::string::npos) << check.detail;
  }
}

// A 16-bit frame read against its 8-bit twin: the same when every value is 257 times the 8-bit
// one, as the check reads all samples at 16 bits.
TEST(OutputComparison, ComparePngFramesComparesAcrossDepthsAtSixteenBits) {
  for (const int low : {0, 1}) {
    SCOPED_TRACE(low);
    testing_support::TempDir temp;
    WriteFrames(temp.Path() / "ours", 0, {});
    fs::create_directories(temp.Path() / "theirs");
    for (int n = 0; n < kFrames; ++n) {
      testing_support::WriteImage(temp.Path() / "theirs" / FrameName(n + 1),
                                  {kSize, kSize, 4, 16}, [&](int x, int y) {
                                    ChannelValues value = Gradient(n, x, y);
                                    for (uint16_t& v : value) v = static_cast<uint16_t>(v * 257);
                                    if (x == 0 && y == 0) value[2] = static_cast<uint16_t>(value[2] + low);
                                    return value;
                                  });
    }
    bench::PixelCheck check =
        bench::ComparePngFrames({temp.Path() / "ours", 0}, {temp.Path() / "theirs", 1}, kFrames);
    EXPECT_EQ(check.same, low == 0) << check.detail;
  }
}

// A small lossless movie of FFmpeg's test pattern, through filter.
fs::path WriteMovie(const fs::path& file, const std::string& filter, int frames) {
  testing_support::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=32x16:rate=25", "-vf",
                              filter, "-frames:v", std::to_string(frames), "-c:v", "ffv1",
                              "-pix_fmt", "rgb48le", file.string()});
  return file;
}

struct MovieCase {
  const char* name;
  const char* filter;  // of FFmpeg's movie
  int frames;          // of FFmpeg's movie
  bool same;
  const char* detail;
};

// Movies are decoded by FFmpeg to 16-bit frames and compared frame by frame.
TEST(OutputComparison, CompareMoviesDecodesBothAndComparesTheirFrames) {
  const MovieCase cases[] = {
      {"the same pictures", "null", kFrames, true, "same pixels"},
      {"one pixel changed", "drawbox=x=3:y=5:w=1:h=1:color=white:t=fill", kFrames, false,
       "from frame 0 on"},
      {"a frame fewer", "null", kFrames - 1, false, "FFmpeg 2, of 3"},
  };
  for (const MovieCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir temp;
    const fs::path ours = WriteMovie(temp.Path() / "ours.mkv", "null", kFrames);
    const fs::path theirs = WriteMovie(temp.Path() / "theirs.mkv", c.filter, c.frames);
    bench::PixelCheck check =
        bench::CompareMovies(testing_support::FindProgram("ffmpeg"), ours, theirs, kFrames,
                             temp.Path(), temp.File("log.txt"));
    EXPECT_EQ(check.same, c.same);
    EXPECT_NE(check.detail.find(c.detail), std::string::npos) << check.detail;
    EXPECT_FALSE(fs::exists(temp.Path() / "decoded-minihost"));
    EXPECT_FALSE(fs::exists(temp.Path() / "decoded-ffmpeg"));
  }
}

TEST(OutputComparison, CompareMoviesSaysWhichMovieItCannotDecode) {
  testing_support::TempDir temp;
  const fs::path ours = WriteMovie(temp.Path() / "ours.mkv", "null", kFrames);
  std::ofstream(temp.Path() / "theirs.mkv") << "no movie";
  bench::PixelCheck check =
      bench::CompareMovies(testing_support::FindProgram("ffmpeg"), ours, temp.Path() / "theirs.mkv",
                           kFrames, temp.Path(), temp.File("log.txt"));
  EXPECT_FALSE(check.same);
  EXPECT_NE(check.detail.find("ffmpeg cannot decode " + (temp.Path() / "theirs.mkv").string()),
            std::string::npos)
      << check.detail;
  EXPECT_FALSE(fs::exists(temp.Path() / "decoded-minihost"));
  EXPECT_FALSE(fs::exists(temp.Path() / "decoded-ffmpeg"));
}

}  // namespace

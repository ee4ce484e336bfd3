// minihost render --out NAME.mkv (.mov, .avi, .mp4): one movie of the rendered frames through
// FFmpeg's libraries, declaring the render's field order where the container has a place for
// it, lossless by default, the same pixels as the image frames of the same render.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "minihost/bmm/frame_reader.h"
#include "tests/support/ffmpeg_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using minihost::bmm::FrameReader;
using minihost::bmm::PixelStorage;
using testing_support::ProbeStreamEntry;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// Passed to the source movie's writer. The renders here give no --frames, so each output is
// expected to hold this many frames too.
constexpr int kFrames = 3;

// An interlaced source movie: two moving pictures woven into each frame.
std::string MakeSource(const TempDir& folder) {
  return testing_support::WriteWovenSmallMovie(folder.File("source.mkv"), kFrames);
}

// Decodes with the program's own FrameReader, so it takes movies and single images alike. A file
// that does not open fails the test without ending it and gives an empty list, so callers assert
// the size before they index.
std::vector<std::vector<BMM_Color_64>> ReadAll(const std::string& file) {
  std::unique_ptr<FrameReader> reader;
  auto error = minihost::bmm::OpenFrameReader(file, &reader);
  EXPECT_FALSE(error.Failed()) << error.text;
  std::vector<std::vector<BMM_Color_64>> frames;
  if (error.Failed()) return frames;
  for (int64_t f = 0; f < reader->Header().frameCount; ++f) {
    // New storage for each frame, whose pixels are copied out before it goes. A failed read is
    // reported, but its frame is still added, so the count stays equal to the header's.
    PixelStorage storage(reader->Header().width, reader->Header().height);
    error = reader->ReadFrame(f, &storage);
    EXPECT_FALSE(error.Failed()) << error.text;
    frames.emplace_back(storage.Data(), storage.Data() + storage.PixelCount());
  }
  return frames;
}

// Exact equality of r, g and b with no tolerance; nothing else in the pixel takes part. The size
// check compares pixel counts, not width and height, and keeps b[i] in range.
bool SameColours(const std::vector<BMM_Color_64>& a, const std::vector<BMM_Color_64>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  }
  return true;
}

// One lossless render to check. The fields and depth strings go to --fields and --depth as they
// stand, and "none" in fields means a progressive render.
struct MovieOut {
  const char* extension;
  const char* fields;
  const char* depth;
  const char* probedOrder;  // what ffprobe reports for the stream
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const MovieOut& c, std::ostream* out) {
  *out << c.fields << c.extension << " at " << c.depth << " bits";
}

class LosslessMovieOutput : public testing::TestWithParam<MovieOut> {};

// Renders the same source twice, as a movie and as numbered PNG files, and reads both back through
// ReadAll. Any loss or shift in the movie path shows as a pixel that differs from the image frame
// of the same number.
TEST_P(LosslessMovieOutput, DeclaresFieldOrderAndMatchesTheImageFrames) {
  const MovieOut& c = GetParam();
  TempDir folder;
  std::string source = MakeSource(folder);
  std::string movie = folder.File(std::string("render") + c.extension);
  std::vector<std::string> common{"--map", source, "--fields", c.fields, "--filter", "none",
                                  "--depth", c.depth};
  // Both renders take their arguments from here, so they differ in --out alone; a setting given to
  // just one of them would make the pixel comparison meaningless.
  auto withOut = [&common](const std::string& out) {
    std::vector<std::string> args{"render", "--out", out};
    args.insert(args.end(), common.begin(), common.end());
    return args;
  };
  ProgramResult movieRun = RunMinihost(withOut(movie));
  ASSERT_EQ(movieRun.exitStatus, 0) << movieRun.err;
  ProgramResult framesRun = RunMinihost(withOut(folder.File("png/f%04d.png")));
  ASSERT_EQ(framesRun.exitStatus, 0) << framesRun.err;

  // No --codec was given, so this also pins ffv1 as the default for .mkv, .mov and .avi.
  EXPECT_EQ(ProbeStreamEntry(movie, "codec_name"), "ffv1");
  EXPECT_EQ(ProbeStreamEntry(movie, "field_order"), c.probedOrder);
  EXPECT_EQ(ProbeStreamEntry(movie, "nb_read_frames"), std::to_string(kFrames));
  // The rate without --ticks-per-frame. At 4800 ticks a second, 30 fps is 160 ticks a frame.
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), "30/1");
  bool avi = std::string(c.extension) == ".avi";
  bool interlaced = std::string(c.fields) != "none";
  // The notice must appear exactly when an order is lost. A progressive .avi also probes as
  // "unknown", but has no order to lose, so it must stay silent.
  EXPECT_EQ(movieRun.err.find("has no place for the field order") != std::string::npos,
            avi && interlaced)
      << movieRun.err;

  auto decoded = ReadAll(movie);
  // Must end the test on a mismatch, since the loop below indexes decoded up to kFrames.
  ASSERT_EQ(decoded.size(), static_cast<size_t>(kFrames));
  for (int f = 0; f < kFrames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "png/f%04d.png", f);
    auto image = ReadAll(folder.File(name));
    ASSERT_EQ(image.size(), 1u);
    EXPECT_TRUE(SameColours(decoded[static_cast<size_t>(f)], image[0])) << "frame " << f;
  }
  // Only the movie and the frames' folder: no temporary file is left beside them.
  std::vector<std::string> left;
  // The listing does not descend, so the PNG folder counts as one entry. Directory order is
  // unspecified, hence the sort before comparing.
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{"png", std::string("render") + c.extension, "source.mkv"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, LosslessMovieOutput,
    testing::Values(MovieOut{".mkv", "even", "16", "tt"}, MovieOut{".mkv", "odd", "8", "bb"},
                    MovieOut{".mkv", "none", "16", "progressive"},
                    MovieOut{".mov", "odd", "16", "bb"}, MovieOut{".mov", "even", "8", "tt"},
                    MovieOut{".avi", "even", "16", "unknown"},
                    MovieOut{".avi", "none", "8", "unknown"}));

// One render through an encoder that codes fields. The fields value must be "even" or "odd": the
// test expects kOdd for anything that is not "even".
struct CodedMovie {
  const char* extension;
  const char* codec;  // empty: the container's default
  const char* fields;
  const char* probedCodec;
  const char* probedOrder;
};

void PrintTo(const CodedMovie& c, std::ostream* out) {
  *out << c.fields << c.extension << " " << c.probedCodec;
}

class CodedMovieOutput : public testing::TestWithParam<CodedMovie> {};

// Encoders that code fields carry the field order in their own stream, whatever the container.
TEST_P(CodedMovieOutput, TheStreamCarriesTheFieldOrder) {
  const CodedMovie& c = GetParam();
  TempDir folder;
  std::string source = MakeSource(folder);
  std::string movie = folder.File(std::string("render") + c.extension);
  // 192 ticks a frame gives 4800 / 192 = 25 fps, which differs from the 30 fps default, so the
  // rate check below proves that the option took effect.
  std::vector<std::string> args{"render", "--map", source, "--out", movie, "--fields", c.fields,
                                "--ticks-per-frame", "192"};
  // An empty codec leaves --codec out altogether, so the container's own default is what gets
  // tested.
  if (c.codec[0] != '\0') {
    args.push_back("--codec");
    args.push_back(c.codec);
  }
  ProgramResult run = RunMinihost(args);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Holds for .avi as well: with mpeg2video the order travels in the stream, so the notice that
  // ffv1 in .avi brings must not appear.
  EXPECT_EQ(run.err.find("has no place"), std::string::npos) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "codec_name"), c.probedCodec);
  EXPECT_EQ(ProbeStreamEntry(movie, "field_order"), c.probedOrder);
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), "25/1");
  EXPECT_EQ(ProbeStreamEntry(movie, "nb_read_frames"), std::to_string(kFrames));
  // What the reader takes from it: the order the render wrote.
  std::unique_ptr<FrameReader> reader;
  ASSERT_FALSE(minihost::bmm::OpenFrameReader(movie, &reader).Failed());
  auto expected = std::string(c.fields) == "even" ? minihost::bmm::DeclaredFieldOrder::kEven
                                                  : minihost::bmm::DeclaredFieldOrder::kOdd;
  EXPECT_EQ(reader->Header().fieldOrder, expected);
}

// The .avi row matters most: its container declares no order, so "bb" there can come from the
// coded stream alone.
INSTANTIATE_TEST_SUITE_P(
    Encoders, CodedMovieOutput,
    testing::Values(CodedMovie{".mp4", "", "even", "h264", "tt"},
                    CodedMovie{".mp4", "", "odd", "h264", "bb"},
                    CodedMovie{".avi", "mpeg2video", "odd", "mpeg2video", "bb"},
                    CodedMovie{".mov", "prores_ks", "even", "prores", "tt"},
                    CodedMovie{".mkv", "libx264", "odd", "h264", "bb"}));

// A codec that does not exist, or that the container cannot hold, ends the command with one
// line before anything is rendered, and leaves no file.
TEST(MovieOutputErrors, RefusesCodecsWithOneLineAndNoFile) {
  TempDir folder;
  std::string source = MakeSource(folder);
  struct Case {
    const char* out;
    const char* codec;
    const char* says;
  };
  for (const Case& c : {Case{"a.mkv", "nosuchcodec", "--codec nosuchcodec: FFmpeg has no video"},
                        Case{"b.mp4", "ffv1", "--codec ffv1: a .mp4 movie cannot hold"},
                        Case{"c%04d.png", "ffv1", "--codec applies to movie output"}}) {
    ProgramResult run =
        RunMinihost({"render", "--map", source, "--out", folder.File(c.out), "--codec", c.codec});
    // These are EXPECT checks, so one failing case does not hide the others.
    EXPECT_EQ(run.exitStatus, 1) << c.out;
    EXPECT_EQ(testing_support::Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.File(c.out))) << c.out;
    // For the image case c.out is a pattern, not a file name, so the first frame it would have
    // produced is looked for by its real name.
    EXPECT_FALSE(fs::exists(folder.File("c0000.png")));
  }
  // The three cases share one folder, so a single count after the loop also catches temporary
  // files left under other names.
  size_t entries = static_cast<size_t>(std::distance(fs::directory_iterator(folder.Path()),
                                                     fs::directory_iterator()));
  EXPECT_EQ(entries, 1u) << "only the source is left";
}

}  // namespace

// Movies read through FFmpeg's libraries: a table of movies that the ffmpeg program makes in
// every common container, interlaced and progressive, 8 to 12 bits, both field orders and odd
// frame counts; frame counts, declared field orders, pixels against FFmpeg's own decode, random
// access against sequential decoding; field-aware chroma, bit depth, colour tags, damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/movie_file.h"
#include "minihost/bmm/movie_stream.h"
#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/rgb_error.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::bmm::BmmError;
using minihost::bmm::DeclaredFieldOrder;
using minihost::bmm::FrameReader;
using minihost::bmm::MovieFile;
using minihost::bmm::PixelStorage;
using testing_support::TempDir;

struct MovieCase {
  const char* name;  // the file name: its extension picks the container
  // The ffmpeg arguments after the source: frames, filters, codec.
  std::vector<std::string> encode;
  int width;
  int height;
  int frames;
  bool interlaced;  // made from two fields per frame, each field's chroma of its own
  int bits;
  DeclaredFieldOrder order;
};

// Interlaced sources weave two moving frames of twice the rate into one (in RGB, so that each
// row keeps its own picture's colour), so that the fields differ as a camera's do; the filter
// subsamples each field's chroma from its own rows.
std::vector<std::string> Source(const MovieCase& c) {
  std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  std::string graph = c.interlaced
                          ? "testsrc2=s=" + size + ":r=50,format=gbrp,tinterlace=mode=interleave_top"
                          : "testsrc2=s=" + size + ":r=25";
  return {"-f", "lavfi", "-i", graph, "-frames:v", std::to_string(c.frames)};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kFields420 = {"-vf", "scale=interl=1,format=yuv420p"};
const std::vector<std::string> kMpeg2Interlaced = {"-c:v", "mpeg2video", "-flags", "+ildct+ilme",
                                                   "-g", "4", "-bf", "2", "-q:v", "2"};

std::vector<MovieCase> Movies() {
  using D = DeclaredFieldOrder;
  return {
      {"ffv1_top_first.mov",
       Join(kFields420, {"-c:v", "ffv1", "-field_order", "tt"}), 128, 96, 5, true, 8, D::kEven},
      {"ffv1_bottom_first_10bit.mkv",
       {"-vf", "scale=interl=1,format=yuv420p10le", "-c:v", "ffv1", "-field_order", "bb"},
       128, 96, 5, true, 10, D::kOdd},
      {"ffv1_progressive_12bit.mkv",
       {"-pix_fmt", "yuv420p12le", "-c:v", "ffv1", "-field_order", "progressive"},
       128, 96, 3, false, 12, D::kProgressive},
      // x264 codes the fields in the order the frames are marked with (setfield), whatever its
      // tff parameter says; the frames then say so themselves.
      {"h264_top_first.mp4",
       Join({"-vf", "scale=interl=1,format=yuv420p,setfield=tff"}, {"-c:v", "libx264", "-flags", "+ildct+ilme", "-x264-params", "tff=1",
                         "-g", "3", "-bf", "2"}),
       128, 96, 7, true, 8, D::kEven},
      {"h264_bottom_first.m2ts",
       Join(kFields420, {"-c:v", "libx264", "-flags", "+ildct+ilme", "-x264-params", "bff=1",
                         "-g", "3", "-bf", "2"}),
       128, 96, 7, true, 8, D::kOdd},
      {"h264_progressive.mp4",
       {"-pix_fmt", "yuv420p", "-c:v", "libx264", "-g", "3", "-bf", "2"}, 128, 96, 7, false, 8,
       D::kProgressive},
      {"mpeg2_top_first.mpg", Join(Join(kFields420, kMpeg2Interlaced), {"-top", "1"}), 128, 96,
       9, true, 8, D::kEven},
      {"mpeg2_bottom_first.ts", Join(Join(kFields420, kMpeg2Interlaced), {"-top", "0"}), 128, 96,
       9, true, 8, D::kOdd},
      {"mpeg2_top_first.mxf", Join(Join(kFields420, kMpeg2Interlaced), {"-top", "1"}), 128, 96,
       5, true, 8, D::kEven},
      {"mpeg2_progressive.ts",
       {"-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-g", "4", "-bf", "2", "-q:v", "2"}, 128,
       96, 5, false, 8, D::kProgressive},
      {"dv_pal.dv", Join(kFields420, {"-c:v", "dvvideo"}), 720, 576, 3, true, 8, D::kOdd},
      {"dv_ntsc.avi",
       {"-vf", "scale=interl=1,format=yuv411p", "-c:v", "dvvideo", "-r", "30000/1001"}, 720,
       480, 3, true, 8, D::kOdd},
      {"ffv1_progressive_10bit.avi", {"-pix_fmt", "yuv422p10le", "-c:v", "ffv1"}, 128, 96, 5,
       false, 10, D::kUnknown},
  };
}

void PrintTo(const MovieCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const testing::TestParamInfo<MovieCase>& info) {
  std::string name = info.param.name;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

std::vector<std::vector<BMM_Color_64>> ReadInOrder(FrameReader& reader,
                                                   const std::vector<int64_t>& order) {
  const auto& header = reader.Header();
  std::vector<std::vector<BMM_Color_64>> frames(static_cast<size_t>(header.frameCount));
  for (int64_t f : order) {
    PixelStorage storage(header.width, header.height);
    BmmError error = reader.ReadFrame(f, &storage);
    EXPECT_FALSE(error.Failed()) << "frame " << f << ": " << error.text;
    frames[static_cast<size_t>(f)].assign(storage.Data(), storage.Data() + storage.PixelCount());
  }
  return frames;
}

class MovieTable : public testing::TestWithParam<MovieCase> {
 protected:
  void SetUp() override {
    const MovieCase& c = GetParam();
    file = folder.File(c.name);
    testing_support::RunFfmpeg(Join(Join(Source(c), c.encode), {file}));
  }
  TempDir folder;
  std::string file;
};

TEST_P(MovieTable, CountsFramesAndDeclaresFieldOrder) {
  const MovieCase& c = GetParam();
  std::unique_ptr<FrameReader> reader;
  BmmError error = minihost::bmm::OpenFrameReader(file, &reader);
  ASSERT_FALSE(error.Failed()) << error.text;
  EXPECT_TRUE(reader->Header().movie);
  EXPECT_EQ(reader->Header().width, c.width);
  EXPECT_EQ(reader->Header().height, c.height);
  EXPECT_EQ(reader->Header().frameCount, c.frames);
  EXPECT_EQ(std::to_string(c.frames), testing_support::ProbeStreamEntry(file, "nb_read_frames"));
  EXPECT_EQ(reader->Header().fieldOrder, c.order);
  EXPECT_EQ(minihost::bmm::ProbeDeclaredFieldOrder(file), c.order);
}

// FFmpeg's decode of each field apart for any 4:2:0 format: the fields are split into the
// frame's halves (luma and chroma rows alike), each half converted with its field's chroma
// siting (a quarter and three quarters of the way between the field's rows), then woven again.
const char* const kFieldByFieldDecode =
    "il=l=d:c=d,split[a][b];"
    "[a]crop=iw:ih/2:0:0,scale=in_v_chr_pos=64,format=rgb48le[top];"
    "[b]crop=iw:ih/2:0:ih/2,scale=in_v_chr_pos=192,format=rgb48le[bottom];"
    "[top][bottom]vstack,il=l=i:c=i";

// Every frame equals FFmpeg's own decode of the same frame: field by field for interlaced
// movies (its scale=interl=1, which sites the chroma of 8-bit fields only, else the filter
// above), whole for progressive ones.
TEST_P(MovieTable, FramesMatchFfmpegsDecode) {
  const MovieCase& c = GetParam();
  std::unique_ptr<FrameReader> reader;
  ASSERT_FALSE(minihost::bmm::OpenFrameReader(file, &reader).Failed());
  auto reference = testing_support::DecodeWithFfmpeg(
      file, c.width, c.height,
      !c.interlaced ? "" : c.bits > 8 ? kFieldByFieldDecode : "scale=interl=1", c.bits > 8 ? 16 : 8);
  ASSERT_EQ(reference.frames.size(), static_cast<size_t>(c.frames));
  double full = c.bits > 8 ? 65535.0 : 255.0;
  for (int f = 0; f < c.frames; ++f) {
    PixelStorage storage(c.width, c.height);
    BmmError error = reader->ReadFrame(f, &storage);
    ASSERT_FALSE(error.Failed()) << error.text;
    EXPECT_LT(testing_support::RmsError(testing_support::RgbValues(storage, c.bits),
                                        reference.frames[static_cast<size_t>(f)], full),
              0.5 / 255)
        << "frame " << f;
  }
}

// Going to a frame in any order gives what reading from the start gives; reading in order
// never restarts the decoder.
TEST_P(MovieTable, RandomAccessEqualsSequentialDecoding) {
  std::unique_ptr<MovieFile> sequentialReader;
  ASSERT_FALSE(MovieFile::Open(file, &sequentialReader).Failed());
  std::vector<int64_t> order(static_cast<size_t>(sequentialReader->Header().frameCount));
  std::iota(order.begin(), order.end(), 0);
  auto sequential = ReadInOrder(*sequentialReader, order);
  EXPECT_EQ(sequentialReader->Seeks(), 0);

  for (unsigned seed : {1u, 2u, 3u}) {
    std::vector<int64_t> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
    // Backwards steps and repeats too.
    shuffled.push_back(shuffled.front());
    std::unique_ptr<MovieFile> randomReader;
    ASSERT_FALSE(MovieFile::Open(file, &randomReader).Failed());
    auto random = ReadInOrder(*randomReader, shuffled);
    for (size_t f = 0; f < order.size(); ++f) {
      EXPECT_TRUE(random[f] == sequential[f]) << "frame " << f << " in shuffle " << seed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieTable, testing::ValuesIn(Movies()), CaseName);

}  // namespace

namespace {

// A movie whose name starts the way an FFmpeg protocol does ("concat:", "pipe:") is the file
// it names: the name never chooses what FFmpeg opens.
TEST(MovieNames, ANameLikeAProtocolOpensTheFileItNames) {
  TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::filesystem::create_directory("concat:clip");
  testing_support::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=32x24:rate=25", "-frames:v",
                              "3", "-c:v", "ffv1", "file:concat:clip/m.mov"});
  std::unique_ptr<FrameReader> reader;
  BmmError opened = minihost::bmm::OpenFrameReader("concat:clip/m.mov", &reader);
  std::filesystem::current_path(previous);
  ASSERT_FALSE(opened.Failed()) << opened.text;
  EXPECT_EQ(reader->Header().frameCount, 3);
  EXPECT_EQ(reader->Header().width, 32);
}

}  // namespace

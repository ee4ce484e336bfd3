// Interlaced 4:2:0 footage converted field by field, each field's chroma from its own rows:
// the first columns of every row at the widths where a field's conversion overran its rows,
// and the error against the source RGB of each codec's field-wise subsampled movies, flagged
// interlaced or not, of heights whose fields share the chroma rows evenly or not, measured
// against FFmpeg's decode forced to work field by field (scale=interl=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "minihost/analysis/field_order_detection.h"
#include "minihost/bmm/frame_reader.h"
#include "tests/support/ffmpeg_clips.h"
#include "tests/support/rgb_error.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::bmm::BmmError;
using minihost::bmm::FrameReader;
using minihost::bmm::PixelScan;
using minihost::bmm::PixelStorage;
using testing_support::TempDir;

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string WriteSource(const TempDir& folder, int width, int height, int frames) {
  return testing_support::WritePanningInterlacedSource(
      folder.File("source_" + SizeText(width, height) + ".mkv"), width, height, frames);
}

std::unique_ptr<FrameReader> OpenMovie(const std::string& file) {
  std::unique_ptr<FrameReader> reader;
  BmmError error = minihost::bmm::OpenFrameReader(file, &reader);
  EXPECT_FALSE(error.Failed()) << error.text;
  return reader;
}

// The largest difference, in 8-bit steps, over the first `columns` pixels of row y.
int WorstOfFirstColumns(const std::vector<uint16_t>& ours, const std::vector<uint16_t>& theirs,
                        int width, int y, int columns) {
  int worst = 0;
  const size_t start = static_cast<size_t>(y) * width * 3;
  for (size_t i = start; i < start + static_cast<size_t>(columns) * 3; ++i) {
    worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
  }
  return worst;
}

// At these widths the bottom field's conversion wrote past the end of each of its rows, onto
// the first pixels of the top field's next row: every row's first columns must be the colour
// FFmpeg's field-wise decode gives them.
class FieldRowStarts : public testing::TestWithParam<int> {};

TEST_P(FieldRowStarts, EveryRowBeginsWithItsOwnPixels) {
  const int width = GetParam();
  constexpr int kHeight = 16;
  constexpr int kColumns = 16;
  TempDir folder;
  const std::string source = WriteSource(folder, width, kHeight, 2);
  const std::string movie = folder.File("fields.mkv");
  testing_support::RunFfmpeg({"-i", source, "-vf", "scale=interl=1,format=yuv420p", "-c:v",
                              "ffv1", "-field_order", "tt", movie});
  auto reference = testing_support::DecodeWithFfmpeg(movie, width, kHeight, "scale=interl=1", 8);
  std::unique_ptr<FrameReader> reader = OpenMovie(movie);
  ASSERT_TRUE(reader);
  ASSERT_EQ(reference.frames.size(), 2u);
  for (int f = 0; f < 2; ++f) {
    PixelStorage storage(width, kHeight);
    BmmError error = reader->ReadFrame(f, &storage);
    ASSERT_FALSE(error.Failed()) << error.text;
    const std::vector<uint16_t> ours = testing_support::RgbValues(storage, 8);
    for (int y = 0; y < kHeight; ++y) {
      EXPECT_LE(WorstOfFirstColumns(ours, reference.frames[static_cast<size_t>(f)], width, y,
                                    kColumns),
                1)
          << "frame " << f << " row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(VideoWidths, FieldRowStarts, testing::Values(702, 718, 719, 1918, 1919));

struct FieldAwareCase {
  const char* name;  // the file name: its extension picks the container
  int width;
  int height;
  const char* pixelFormat;
  std::vector<std::string> encode;  // the codec and its options
  bool flagged;                     // whether the frames or the stream say interlaced
  // Rows the source is made and subsampled at, then cropped to height; 0 for height itself.
  // FFmpeg's field-wise subsampling overruns its buffers at heights of 4k + 2, so those
  // movies are cut from a 4k-row movie: the bottom field loses its last chroma row, as a
  // field of 2k + 1 rows over 2k + 1 chroma rows in all must.
  int sourceHeight = 0;
};

void PrintTo(const FieldAwareCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> kFfv1 = {"-c:v", "ffv1"};
const std::vector<std::string> kH264 = {"-c:v", "libx264", "-g", "3", "-bf", "2"};
const std::vector<std::string> kMpeg2 = {"-c:v", "mpeg2video", "-g", "4", "-bf", "2", "-q:v", "2"};
const std::vector<std::string> kProres = {"-c:v", "prores_ks"};
const std::vector<std::string> kInterlacedCoding = {"-flags", "+ildct+ilme"};

std::vector<FieldAwareCase> FieldAwareCases() {
  return {
      {"ffv1_flagged.mkv", 128, 96, "yuv420p", Join(kFfv1, {"-field_order", "tt"}), true},
      {"ffv1_unflagged.mkv", 128, 96, "yuv420p", Join(kFfv1, {"-field_order", "progressive"}),
       false},
      {"h264_flagged.mp4", 128, 96, "yuv420p",
       Join(Join(kH264, kInterlacedCoding), {"-x264-params", "tff=1"}), true},
      {"h264_unflagged.mp4", 128, 96, "yuv420p", kH264, false},
      {"mpeg2_flagged.mpg", 128, 96, "yuv420p",
       Join(Join(kMpeg2, kInterlacedCoding), {"-top", "1"}), true},
      {"mpeg2_unflagged.ts", 128, 96, "yuv420p", kMpeg2, false},
      {"dv_pal.dv", 720, 576, "yuv420p", {"-c:v", "dvvideo"}, true},
      {"prores_flagged.mov", 128, 96, "yuv422p10le", Join(kProres, {"-flags", "+ildct"}), true},
      {"prores_unflagged.mov", 128, 96, "yuv422p10le", kProres, false},
      // 486 rows leave the bottom field one chroma row short of its own; 487 do not.
      {"ffv1_486_flagged.mkv", 720, 486, "yuv420p", Join(kFfv1, {"-field_order", "tt"}), true,
       488},
      {"ffv1_486_unflagged.mkv", 720, 486, "yuv420p",
       Join(kFfv1, {"-field_order", "progressive"}), false, 488},
      {"mpeg2_486_flagged.mpg", 720, 486, "yuv420p",
       Join(Join(kMpeg2, kInterlacedCoding), {"-top", "1"}), true, 488},
      {"h264_486_unflagged.mp4", 720, 486, "yuv420p", kH264, false, 488},
      {"ffv1_487_flagged.mkv", 720, 487, "yuv420p", Join(kFfv1, {"-field_order", "tt"}), true,
       488},
  };
}

std::string CaseName(const testing::TestParamInfo<FieldAwareCase>& info) {
  std::string name = info.param.name;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// FFmpeg's field-wise decode sets the bar: every frame of ours lies no further from the source
// than 1.02 times its error.
constexpr double kMostOfFfmpegsError = 1.02;
// Enough frames for the study of the pixels to decide (kMinimumVerdictVotes pairs and more).
constexpr int kFrames = 6;

class FieldAwareDecode : public testing::TestWithParam<FieldAwareCase> {};

TEST_P(FieldAwareDecode, EachFrameLiesAsCloseToTheSourceAsFfmpegsFieldWiseDecode) {
  const FieldAwareCase& c = GetParam();
  TempDir folder;
  const std::string source =
      WriteSource(folder, c.width, c.sourceHeight > 0 ? c.sourceHeight : c.height, kFrames);
  const std::string crop = c.sourceHeight > 0
                               ? "crop=" + std::to_string(c.width) + ":" +
                                     std::to_string(c.height) + ":0:0:exact=1"
                               : std::string();
  const std::string movie = folder.File(c.name);
  testing_support::RunFfmpeg(
      Join({"-i", source, "-vf",
            std::string("scale=interl=1,format=") + c.pixelFormat + (crop.empty() ? "" : ",") +
                crop},
           Join(c.encode, {movie})));
  std::unique_ptr<FrameReader> reader = OpenMovie(movie);
  ASSERT_TRUE(reader);
  if (!c.flagged) {
    // What the render's study of the footage finds, and hands to the reader.
    minihost::analysis::FieldOrderDetection detection;
    BmmError error = minihost::analysis::DetectFieldOrder(movie, {}, &detection);
    ASSERT_FALSE(error.Failed()) << error.text;
    ASSERT_EQ(detection.order, minihost::analysis::DetectedFieldOrder::kEven);
    reader->SetPixelScan(PixelScan::kInterlaced);
  }
  auto original = testing_support::DecodeWithFfmpeg(source, c.width, c.height, crop, 8);
  auto ffmpeg = testing_support::DecodeWithFfmpeg(movie, c.width, c.height, "scale=interl=1", 8);
  ASSERT_EQ(original.frames.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(ffmpeg.frames.size(), static_cast<size_t>(kFrames));
  double worstRatio = 0;
  double oursSum = 0;
  double theirsSum = 0;
  for (int f = 0; f < kFrames; ++f) {
    PixelStorage storage(c.width, c.height);
    BmmError error = reader->ReadFrame(f, &storage);
    ASSERT_FALSE(error.Failed()) << error.text;
    const auto& truth = original.frames[static_cast<size_t>(f)];
    const double ours = testing_support::RmsError(testing_support::RgbValues(storage, 8), truth, 1);
    const double theirs =
        testing_support::RmsError(ffmpeg.frames[static_cast<size_t>(f)], truth, 1);
    EXPECT_LE(ours, kMostOfFfmpegsError * theirs)
        << "frame " << f << ": RMS " << ours << " against FFmpeg's " << theirs;
    worstRatio = std::max(worstRatio, ours / theirs);
    oursSum += ours;
    theirsSum += theirs;
  }
  // The figure for the record: the worst frame's error as a share of FFmpeg's.
  RecordProperty("worst_ratio_to_ffmpeg", std::to_string(worstRatio));
  std::printf("%s: mean RMS error %.5f, FFmpeg's field-wise decode %.5f; worst frame %.3f x "
              "FFmpeg's\n",
              c.name, oursSum / kFrames, theirsSum / kFrames, worstRatio);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FieldAwareDecode, testing::ValuesIn(FieldAwareCases()),
                         CaseName);

}  // namespace

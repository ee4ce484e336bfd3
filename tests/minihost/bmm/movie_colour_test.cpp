// How movie frames become RGB: each field's chroma from its own rows, bit depth kept, the
// colour matrix and range of the stream's tags or the defaults; and damaged movies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/host_bitmap_manager.h"
#include "tests/minihost/bmm/bmm_fixtures.h"
#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::bmm::BmmError;
using minihost::bmm::FrameReader;
using minihost::bmm::PixelStorage;
using testing_support::RunFfmpeg;
using testing_support::TempDir;

struct Rgb {
  int r, g, b;
};

// Raw 8-bit RGB frames, each of one function of the pixel.
std::string WriteRawRgb(const std::string& file, int width, int height, int frames,
                        Rgb (*pixel)(int x, int y)) {
  std::vector<uint8_t> bytes;
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Rgb p = pixel(x, y);
        bytes.insert(bytes.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
      }
    }
  }
  return testing_support::WriteBytes(file, bytes);
}

std::vector<std::string> RawInput(const std::string& raw, const char* format, int width,
                                  int height) {
  return {"-f", "rawvideo", "-pix_fmt", format, "-s",
          std::to_string(width) + "x" + std::to_string(height), "-r", "25", "-i", raw};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

PixelStorage ReadFrame0(const std::string& movie) {
  std::unique_ptr<FrameReader> reader;
  BmmError error = minihost::bmm::OpenFrameReader(movie, &reader);
  EXPECT_FALSE(error.Failed()) << error.text;
  if (error.Failed()) return {};
  PixelStorage storage(reader->Header().width, reader->Header().height);
  error = reader->ReadFrame(0, &storage);
  EXPECT_FALSE(error.Failed()) << error.text;
  return storage;
}

// The largest difference, in 8-bit steps, between a pixel's colour and expected.
double Off(const BMM_Color_64& p, Rgb expected) {
  return std::max({std::abs(p.r / 257.0 - expected.r), std::abs(p.g / 257.0 - expected.g),
                   std::abs(p.b / 257.0 - expected.b)});
}

constexpr Rgb kTopFieldColour{200, 40, 40};
constexpr Rgb kBottomFieldColour{40, 60, 210};

Rgb FieldColours(int, int y) { return y % 2 == 0 ? kTopFieldColour : kBottomFieldColour; }

// Two fields of different colours, each flat: subsampled field by field, each field's chroma
// is its own colour, so converted field by field every row comes back as its field's colour.
// Chroma taken across fields would blend the two colours on every row of a 4:2:0 movie; 4:1:1
// keeps every row's chroma and must come back as well.
class FieldChroma : public testing::TestWithParam<const char*> {};

TEST_P(FieldChroma, EachFieldKeepsItsOwnColour) {
  TempDir folder;
  std::string raw = WriteRawRgb(folder.File("fields.rgb"), 64, 32, 1, FieldColours);
  std::string movie = folder.File("fields.mkv");
  RunFfmpeg(Join(RawInput(raw, "rgb24", 64, 32),
                 {"-vf", std::string("scale=interl=1,format=") + GetParam(), "-c:v", "ffv1",
                  "-field_order", "tt", movie}));
  PixelStorage storage = ReadFrame0(movie);
  ASSERT_EQ(storage.Height(), 32);
  double worst = 0;
  for (int y = 0; y < storage.Height(); ++y) {
    for (int x = 0; x < storage.Width(); ++x) {
      worst = std::max(worst, Off(storage.Row(y)[x], FieldColours(x, y)));
    }
  }
  EXPECT_LE(worst, 3.0) << "a field's colour is mixed with the other field's";
}

INSTANTIATE_TEST_SUITE_P(Subsampling, FieldChroma, testing::Values("yuv420p", "yuv411p"));

// The same two colours in a progressive movie are converted as one frame: the test above
// would see the blend that a frame-wide conversion gives, which this shows is there to see.
TEST(FieldChroma, ProgressiveFramesAreConvertedWhole) {
  TempDir folder;
  std::string raw = WriteRawRgb(folder.File("fields.rgb"), 64, 32, 1, FieldColours);
  std::string movie = folder.File("progressive.mkv");
  RunFfmpeg(Join(RawInput(raw, "rgb24", 64, 32),
                 {"-vf", "format=yuv420p", "-c:v", "ffv1", "-field_order", "progressive", movie}));
  PixelStorage storage = ReadFrame0(movie);
  ASSERT_EQ(storage.Height(), 32);
  EXPECT_GT(Off(storage.Row(8)[8], FieldColours(8, 8)), 20.0);
}

// What the study of the pixels found, handed to the bitmap manager, decides for frames whose
// flags say progressive; frames flagged interlaced stay field by field whatever it says. The
// movie is loaded once before the manager is told, so that a frame converted whole sits in the
// decoded-frame cache: the later load must not be given it.
struct ScanCase {
  const char* name;
  const char* declared;  // -field_order of the stream
  minihost::bmm::PixelScan scan;
  bool byField;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class FieldChromaScan : public testing::TestWithParam<ScanCase> {};

TEST_P(FieldChromaScan, FollowsTheFlagsElseWhatThePixelsShow) {
  const ScanCase& c = GetParam();
  TempDir folder;
  std::string raw = WriteRawRgb(folder.File("fields.rgb"), 64, 32, 1, FieldColours);
  std::string movie = folder.File("fields.mkv");
  RunFfmpeg(Join(RawInput(raw, "rgb24", 64, 32),
                 {"-vf", "scale=interl=1,format=yuv420p", "-c:v", "ffv1", "-field_order",
                  c.declared, movie}));
  ASSERT_NE(bmm_tests::Load(movie).bitmap, nullptr);
  minihost::bmm::HostManager().SetPixelScan(movie, c.scan);
  bmm_tests::Loaded loaded = bmm_tests::Load(movie);
  ASSERT_NE(loaded.bitmap, nullptr);
  double worst = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      worst = std::max(worst, Off(bmm_tests::PixelAt(*loaded.bitmap, x, y), FieldColours(x, y)));
    }
  }
  if (c.byField) {
    EXPECT_LE(worst, 3.0) << "a field's colour is mixed with the other field's";
  } else {
    EXPECT_GT(worst, 20.0) << "a progressive frame's chroma was read field by field";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, FieldChromaScan,
    testing::Values(
        ScanCase{"ProgressiveFlagsPixelsInterlaced", "progressive",
                 minihost::bmm::PixelScan::kInterlaced, true},
        ScanCase{"ProgressiveFlagsPixelsProgressive", "progressive",
                 minihost::bmm::PixelScan::kProgressive, false},
        ScanCase{"ProgressiveFlagsPixelsUndecided", "progressive",
                 minihost::bmm::PixelScan::kUnknown, false},
        ScanCase{"InterlacedFlagsPixelsProgressive", "tt", minihost::bmm::PixelScan::kProgressive,
                 true}),
    [](const testing::TestParamInfo<ScanCase>& param) { return std::string(param.param.name); });

// A 10-bit ramp keeps its steps: far more distinct values than 8 bits hold, each close to its
// source value.
TEST(MovieDepth, TenBitSamplesKeepTheirPrecision) {
  TempDir folder;
  constexpr int kWidth = 1024;
  constexpr int kHeight = 4;
  std::vector<uint8_t> bytes;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint16_t v = static_cast<uint16_t>(x * 64);
      for (int c = 0; c < 3; ++c) bytes.insert(bytes.end(), {uint8_t(v & 0xff), uint8_t(v >> 8)});
    }
  }
  std::string raw = testing_support::WriteBytes(folder.File("ramp.rgb48"), bytes);
  std::string movie = folder.File("ramp.mkv");
  RunFfmpeg(Join(RawInput(raw, "rgb48le", kWidth, kHeight),
                 {"-pix_fmt", "yuv444p10le", "-c:v", "ffv1", movie}));
  PixelStorage storage = ReadFrame0(movie);
  ASSERT_EQ(storage.Width(), kWidth);
  std::set<uint16_t> greens;
  double worst = 0;
  for (int x = 0; x < kWidth; ++x) {
    greens.insert(storage.Row(1)[x].g);
    worst = std::max(worst, std::abs(double(storage.Row(1)[x].g) - x * 64));
  }
  EXPECT_GT(greens.size(), 600u);
  EXPECT_LE(worst, 4 * 64.0) << "more than four 10-bit steps from the source";
}

struct ColourCase {
  const char* name;
  int width;
  int height;
  const char* matrix;  // the matrix and range the encoder converts with
  const char* range;
  std::vector<std::string> tags;  // what the stream is tagged with
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class MovieColour : public testing::TestWithParam<ColourCase> {};

constexpr Rgb kSaturated{230, 120, 20};
Rgb Saturated(int, int) { return kSaturated; }

// A saturated colour comes back when the reader converts with the matrix and range that the
// encoder used: tagged, or by the defaults (BT.601 below 720 lines, BT.709 from 720, limited).
TEST_P(MovieColour, ComesBackWithTheStreamsMatrixAndRange) {
  const ColourCase& c = GetParam();
  TempDir folder;
  std::string raw = WriteRawRgb(folder.File("colour.rgb"), c.width, c.height, 1, Saturated);
  std::string movie = folder.File("colour.mkv");
  std::string convert = std::string("scale=out_color_matrix=") + c.matrix +
                        ":out_range=" + c.range + ",format=yuv444p";
  RunFfmpeg(Join(Join(RawInput(raw, "rgb24", c.width, c.height), {"-vf", convert}),
                 Join(c.tags, {"-c:v", "ffv1", movie})));
  PixelStorage storage = ReadFrame0(movie);
  ASSERT_EQ(storage.Width(), c.width);
  EXPECT_LE(Off(storage.Row(c.height / 2)[c.width / 2], kSaturated), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, MovieColour,
    testing::Values(
        ColourCase{"untagged_standard_definition", 64, 48, "bt601", "tv", {}},
        ColourCase{"untagged_high_definition", 1280, 720, "bt709", "tv", {}},
        ColourCase{"tagged_bt709_small", 64, 48, "bt709", "tv", {"-colorspace", "bt709"}},
        ColourCase{"tagged_bt601_large", 1280, 720, "bt601", "tv", {"-colorspace", "smpte170m"}},
        ColourCase{"tagged_full_range", 64, 48, "bt601", "pc",
                   {"-colorspace", "smpte170m", "-color_range", "pc"}}),
    [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

// A movie damaged in the middle, or cut short, never crashes the reader: every frame is read
// or refused with one line that names the file and the frame.
TEST(DamagedMovie, FailsFrameByFrameWithOneLine) {
  TempDir folder;
  std::string movie = folder.File("damaged.mpg");
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=128x96:r=25", "-frames:v", "24", "-c:v",
             "mpeg2video", "-g", "6", "-bf", "2", movie});
  std::vector<char> bytes;
  {
    std::ifstream in(movie, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 4000u);
  std::vector<char> scrambled = bytes;
  for (size_t i = scrambled.size() / 3; i < scrambled.size() / 2; i += 7) scrambled[i] ^= 0x5a;
  std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 3 / 5));
  for (const auto& [name, content] : {std::pair{"scrambled.mpg", scrambled}, std::pair{"cut.mpg", cut}}) {
    std::string file = folder.File(name);
    testing_support::WriteBytes(file, std::vector<uint8_t>(content.begin(), content.end()));
    std::unique_ptr<FrameReader> reader;
    BmmError error = minihost::bmm::OpenFrameReader(file, &reader);
    if (error.Failed()) {
      EXPECT_NE(error.text.find(file), std::string::npos) << error.text;
      continue;
    }
    int64_t count = reader->Header().frameCount;
    EXPECT_GT(count, 0);
    if (std::string(name) == "cut.mpg") {
      EXPECT_LT(count, 24);
    }
    for (int64_t f : {int64_t{0}, count - 1, count / 2, int64_t{1}, count - 2, int64_t{0}}) {
      if (f < 0 || f >= count) continue;
      PixelStorage storage(reader->Header().width, reader->Header().height);
      error = reader->ReadFrame(f, &storage);
      if (!error.Failed()) continue;
      EXPECT_NE(error.text.find(file), std::string::npos) << error.text;
      EXPECT_NE(error.text.find("frame " + std::to_string(f)), std::string::npos) << error.text;
      EXPECT_EQ(error.text.find('\n'), std::string::npos) << error.text;
    }
  }
}

}  // namespace

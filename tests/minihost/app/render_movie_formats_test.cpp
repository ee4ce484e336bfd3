// minihost render into every movie container it writes, with the encoder's options and pixel
// format as asked: the field order each container and codec declares (as ffprobe reads it), the
// colour tags every movie carries, chroma subsampled by field at any height, the same bytes on
// every run, and a refusal that names what the encoder or the container refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProbeStreamEntry;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

constexpr int kFrames = 3;

// An interlaced source movie: two moving pictures woven into each frame.
std::string MakeSource(const TempDir& folder) {
  return testing_support::WriteWovenSmallMovie(folder.File("source.mkv"), kFrames);
}

std::vector<std::string> RenderArgs(const std::string& source, const std::string& out,
                                    std::vector<std::string> more) {
  std::vector<std::string> args{"render", "--map", source, "--out", out};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ContainerCase {
  const char* extension;
  const char* fields;
  const char* encoder;       // as the summary line names it
  const char* probedCodec;
  const char* probedOrder;  // ffprobe's field_order
  bool notice;              // the render says the movie cannot declare the order
};

void PrintTo(const ContainerCase& c, std::ostream* out) { *out << c.fields << c.extension; }

class EveryContainer : public testing::TestWithParam<ContainerCase> {};

// Each container's default codec, at the render's field order, read back by ffprobe.
TEST_P(EveryContainer, DefaultCodecDeclaresTheFieldOrder) {
  const ContainerCase& c = GetParam();
  TempDir folder;
  const std::string movie = folder.File(std::string("render") + c.extension);
  ProgramResult run = RunMinihost(
      RenderArgs(MakeSource(folder), movie, {"--fields", c.fields, "--ticks-per-frame", "192"}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "codec_name"), c.probedCodec);
  EXPECT_EQ(ProbeStreamEntry(movie, "field_order"), c.probedOrder);
  EXPECT_EQ(ProbeStreamEntry(movie, "nb_read_frames"), std::to_string(kFrames));
  EXPECT_EQ(ProbeStreamEntry(movie, "r_frame_rate"), "25/1");
  EXPECT_EQ(run.err.find("has no place for the field order") != std::string::npos, c.notice)
      << run.err;
  EXPECT_NE(run.out.find(std::string("(") + c.encoder + ")"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Containers, EveryContainer,
    testing::Values(ContainerCase{".ts", "even", "mpeg2video", "mpeg2video", "tt", false},
                    ContainerCase{".ts", "odd", "mpeg2video", "mpeg2video", "bb", false},
                    ContainerCase{".m2ts", "even", "mpeg2video", "mpeg2video", "tt", false},
                    ContainerCase{".mpg", "odd", "mpeg2video", "mpeg2video", "bb", false},
                    ContainerCase{".mxf", "even", "mpeg2video", "mpeg2video", "tt", false},
                    ContainerCase{".mxf", "none", "mpeg2video", "mpeg2video", "progressive", false},
                    ContainerCase{".webm", "even", "libvpx-vp9", "vp9", "unknown", true},
                    ContainerCase{".webm", "none", "libvpx-vp9", "vp9", "progressive", false}));

// A .m2ts movie is a Blu-ray transport stream, of 192-byte packets; .ts of 188.
TEST(EveryContainer, M2tsWritesTimeStampedPackets) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  for (const char* extension : {".ts", ".m2ts"}) {
    const std::string movie = folder.File(std::string("render") + extension);
    ProgramResult run = RunMinihost(RenderArgs(source, movie, {}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string bytes = Bytes(movie);
    const size_t packet = std::string(extension) == ".ts" ? 188 : 192;
    const size_t sync = std::string(extension) == ".ts" ? 0 : 4;
    ASSERT_GT(bytes.size(), 2 * packet);
    EXPECT_EQ(bytes.size() % packet, 0u) << extension;
    EXPECT_EQ(bytes[sync], 0x47) << extension;
    EXPECT_EQ(bytes[sync + packet], 0x47) << extension;
  }
}

struct OptionCase {
  const char* extension;
  std::vector<std::string> args;
  const char* entry;     // the ffprobe stream entry that shows the option took
  const char* expected;
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.extension << " " << c.entry; }

class EncoderOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(EncoderOptions, ReachTheEncoder) {
  const OptionCase& c = GetParam();
  TempDir folder;
  const std::string movie = folder.File(std::string("render") + c.extension);
  ProgramResult run = RunMinihost(RenderArgs(MakeSource(folder), movie, c.args));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, c.entry), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, EncoderOptions,
    testing::Values(
        OptionCase{".mov", {"--codec", "prores_ks", "--codec-option", "profile=3"}, "profile",
                   "HQ"},
        OptionCase{".mov", {"--codec", "prores_ks", "--codec-option", "profile=0"}, "profile",
                   "Proxy"},
        OptionCase{".mov", {"--codec", "prores_ks", "--pix-fmt", "yuva444p10le"}, "pix_fmt",
                   "yuva444p12le"},
        OptionCase{".mp4", {"--pix-fmt", "yuv444p"}, "pix_fmt", "yuv444p"},
        OptionCase{".mkv", {"--pix-fmt", "yuv422p"}, "pix_fmt", "yuv422p"},
        OptionCase{".mp4", {"--codec-option", "profile=baseline", "--fields", "none"}, "profile",
                   "Constrained Baseline"}));

double RmsDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  double sum = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  }
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, a.size())));
}

// The quality reaches x264: crf=0 keeps the render's pixels far closer than crf=51.
TEST(EncoderOptions, QualityReachesTheEncoder) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  const std::vector<std::string> common{"--fields", "none", "--frames", "0-0", "--depth", "8"};
  auto with = [&common](std::vector<std::string> more) {
    more.insert(more.end(), common.begin(), common.end());
    return more;
  };
  ASSERT_EQ(RunMinihost(RenderArgs(source, folder.File("f%04d.png"), common)).exitStatus, 0);
  const auto image = testing_support::DecodeWithFfmpeg(folder.File("f0000.png"), 64, 48, "", 8);
  std::vector<double> errors;
  for (const char* quality : {"crf=0", "crf=51"}) {
    const std::string movie = folder.File(std::string(quality) + ".mp4");
    ProgramResult run =
        RunMinihost(RenderArgs(source, movie, with({"--codec-option", quality})));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto decoded = testing_support::DecodeWithFfmpeg(movie, 64, 48, "", 8);
    ASSERT_EQ(decoded.frames.size(), 1u);
    errors.push_back(RmsDifference(decoded.frames[0], image.frames[0]));
  }
  EXPECT_LT(2 * errors[0], errors[1]) << "crf=0 " << errors[0] << ", crf=51 " << errors[1];
}

struct RefusedCase {
  const char* out;
  std::vector<std::string> args;
  const char* says;
};

// Every refusal is one line that names what was refused, before anything is rendered, and no
// file is left.
TEST(MovieOutputRefusals, NameWhatWasRefused) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  const std::vector<RefusedCase> cases{
      {"a.flv", {}, "one movie is written to a name ending .mkv, .mov, .avi, .mp4, .ts"},
      {"b.mkv", {"--codec-option", "nosuchkey=1"}, "the ffv1 encoder has no option nosuchkey"},
      {"c.mov", {"--codec", "prores_ks", "--codec-option", "profile=sideways"},
       "--codec-option profile=sideways: not a value the prores_ks encoder takes"},
      {"d.mkv", {"--codec-option", "crf"}, "--codec-option takes KEY=VALUE"},
      {"e.mkv", {"--pix-fmt", "nosuchformat"}, "FFmpeg has no pixel format of that name"},
      {"f.mp4", {"--pix-fmt", "gbrp16le"}, "--pix-fmt gbrp16le: the libx264 encoder takes yuv420p"},
      {"g%04d.png", {"--pix-fmt", "yuv420p"}, "--pix-fmt applies to movie output"},
      {"h%04d.png", {"--codec-option", "crf=1"}, "--codec-option applies to movie output"},
      // The encoder's own reason for refusing the settings.
      {"i.ts", {"--ticks-per-frame", "7"}, "does not support 4800/7 fps"},
      {"j.mp4", {"--size", "64x46", "--fields", "even"}, "height not divisible by 4"},
      {"k.avi", {"--codec", "dvvideo"}, "DV frames are 720x480, 720x576"},
  };
  for (const RefusedCase& c : cases) {
    ProgramResult run = RunMinihost(RenderArgs(source, folder.File(c.out), c.args));
    EXPECT_EQ(run.exitStatus, 1) << c.out << ": " << run.err;
    EXPECT_EQ(testing_support::Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.out << ": " << run.err;
    EXPECT_FALSE(fs::exists(folder.File(c.out))) << c.out;
  }
  size_t entries = static_cast<size_t>(std::distance(fs::directory_iterator(folder.Path()),
                                                     fs::directory_iterator()));
  EXPECT_EQ(entries, 1u) << "only the source is left";
}

// Settings that an encoder takes only in its own forms are brought to them: DV at its frame
// size gets the pixel format of that size's profile, at any frame rate the time line gives.
TEST(MovieOutputSettingsTheEncoderTakes, DvAtItsFrameSizes) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  struct Case {
    const char* size;
    const char* pixelFormat;
  };
  for (const Case& c : {Case{"720x480", "yuv411p"}, Case{"720x576", "yuv420p"}}) {
    const std::string movie = folder.File(std::string("dv") + c.size + ".avi");
    ProgramResult run = RunMinihost(
        RenderArgs(source, movie, {"--codec", "dvvideo", "--size", c.size, "--frames", "0-1"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ProbeStreamEntry(movie, "codec_name"), "dvvideo");
    EXPECT_EQ(ProbeStreamEntry(movie, "pix_fmt"), c.pixelFormat);
  }
}

// An encoder that codes no fields (MJPEG refuses to be told to) writes whole frames, and the
// container declares the order.
TEST(MovieOutputSettingsTheEncoderTakes, EncodersThatCodeNoFields) {
  TempDir folder;
  const std::string movie = folder.File("mjpeg.mkv");
  ProgramResult run = RunMinihost(
      RenderArgs(MakeSource(folder), movie, {"--codec", "mjpeg", "--fields", "odd"}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "codec_name"), "mjpeg");
  EXPECT_EQ(ProbeStreamEntry(movie, "field_order"), "bb");
}

struct ColourCase {
  const char* extension;
  std::vector<std::string> args;
  const char* matrix;  // ffprobe's color_space
  const char* range;
  const char* primaries;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.extension << " " << c.matrix; }

class ColourTags : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourTags, EveryMovieCarriesItsMatrixRangeAndPrimaries) {
  const ColourCase& c = GetParam();
  TempDir folder;
  const std::string movie = folder.File(std::string("render") + c.extension);
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--frames", "0-0"});
  ProgramResult run = RunMinihost(RenderArgs(MakeSource(folder), movie, args));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ProbeStreamEntry(movie, "color_space"), c.matrix);
  EXPECT_EQ(ProbeStreamEntry(movie, "color_range"), c.range);
  EXPECT_EQ(ProbeStreamEntry(movie, "color_primaries"), c.primaries);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, ColourTags,
    testing::Values(
        ColourCase{".mov", {"--codec", "prores_ks", "--size", "1280x720"}, "bt709", "tv", "bt709"},
        ColourCase{".mov", {"--codec", "prores_ks"}, "smpte170m", "tv", "smpte170m"},
        ColourCase{".mp4", {"--size", "1280x720"}, "bt709", "tv", "bt709"},
        ColourCase{".mp4", {"--size", "720x576"}, "bt470bg", "tv", "bt470bg"},
        ColourCase{".ts", {}, "smpte170m", "tv", "smpte170m"},
        ColourCase{".mxf", {"--size", "1280x720"}, "bt709", "tv", "bt709"},
        ColourCase{".webm", {}, "smpte170m", "tv", "smpte170m"},
        ColourCase{".mkv", {}, "gbr", "pc", "bt709"},
        ColourCase{".mkv", {"--pix-fmt", "yuv444p"}, "smpte170m", "tv", "smpte170m"}));

// HD ProRes decoded by FFmpeg, which follows the tag, shows the colours of the render's image
// frames: the conversion used the matrix the movie declares.
TEST(ColourTags, FfmpegDecodesHdProresToTheRendersColours) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  const std::vector<std::string> common{"--size", "1280x720", "--frames", "0-0", "--depth", "8"};
  ProgramResult movieRun = RunMinihost(RenderArgs(
      source, folder.File("hd.mov"),
      {"--codec", "prores_ks", "--size", "1280x720", "--frames", "0-0", "--depth", "8"}));
  ASSERT_EQ(movieRun.exitStatus, 0) << movieRun.err;
  ProgramResult framesRun = RunMinihost(RenderArgs(source, folder.File("f%04d.png"), common));
  ASSERT_EQ(framesRun.exitStatus, 0) << framesRun.err;
  auto movie = testing_support::DecodeWithFfmpeg(folder.File("hd.mov"), 1280, 720, "", 8);
  auto frame = testing_support::DecodeWithFfmpeg(folder.File("f0000.png"), 1280, 720, "", 8);
  ASSERT_EQ(movie.frames.size(), 1u);
  ASSERT_EQ(frame.frames.size(), 1u);
  // Decoded with another matrix the error is above 6.
  EXPECT_LT(RmsDifference(movie.frames[0], frame.frames[0]), 3.0);
}

// An image whose even rows are red and odd rows blue, rendered into interlaced 4:2:0: every
// chroma row holds its own field's colour, at heights that are a multiple of 4 and at those
// that are not (486, the NTSC frame of 720 x 486, and odd 487). Subsampled over the whole
// frame instead, every chroma row would blend red with blue.
TEST(FieldChroma, FourTwoZeroIsSubsampledByFieldAtEveryHeight) {
  TempDir folder;
  constexpr int kWidth = 16;
  for (int height : {48, 486, 487, 50}) {
    const std::string image = testing_support::WriteImage(
        folder.File("rows" + std::to_string(height) + ".png"), {kWidth, height, 3, 8},
        [](int, int y) {
          return y % 2 == 0 ? testing_support::ChannelValues{255, 0, 0, 0}
                            : testing_support::ChannelValues{0, 0, 255, 0};
        });
    for (const char* codec : {"ffv1", "libx264"}) {
      const std::string movie = folder.File("rows" + std::to_string(height) + codec + ".mkv");
      ProgramResult run =
          RunMinihost(RenderArgs(image, movie, {"--fields", "even", "--filter", "none",
                                                "--frames", "0-0", "--codec", codec,
                                                "--pix-fmt", "yuv420p"}));
      // x264 takes interlaced 4:2:0 only at heights of whole field row pairs; it says so.
      if (std::string(codec) == "libx264" && height % 4 != 0) {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("height not divisible by 4"), std::string::npos) << run.err;
        continue;
      }
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      const std::string planes = testing_support::RunFfmpeg(
          {"-i", movie, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
      const int chromaWidth = kWidth / 2;
      const int chromaRows = (height + 1) / 2;
      const size_t lumaBytes = static_cast<size_t>(kWidth) * height;
      ASSERT_EQ(planes.size(), lumaBytes + 2u * chromaWidth * chromaRows) << height;
      // Cb: low for red, high for blue.
      int wrong = 0;
      for (int row = 0; row < chromaRows; ++row) {
        const auto cb = static_cast<unsigned char>(
            planes[lumaBytes + static_cast<size_t>(row) * chromaWidth + chromaWidth / 2]);
        const bool blueField = row % 2 == 1;
        if (blueField ? cb < 200 : cb > 110) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << codec << " at height " << height;
    }
  }
}

// The same frames make the same bytes: on every run in each container, and for FFV1 with any
// count of threads.
TEST(SameBytes, EveryContainerRunToRunAndFfv1ForAnyThreads) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  for (const char* extension : {".mkv", ".mov", ".avi", ".mp4", ".ts", ".m2ts", ".mpg", ".mxf",
                                ".webm"}) {
    std::vector<std::string> bytes;
    for (const char* threads : {"2", "2"}) {
      const std::string movie = folder.File(std::string("same") + threads + extension);
      fs::remove(movie);
      ProgramResult run = RunMinihost(RenderArgs(source, movie, {"--threads", threads}));
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      bytes.push_back(Bytes(movie));
    }
    EXPECT_EQ(bytes[0], bytes[1]) << extension << " differs from run to run";
  }
  for (const char* extension : {".mkv", ".mov", ".avi"}) {
    std::vector<std::string> bytes;
    for (const char* threads : {"1", "3", "7"}) {
      const std::string movie = folder.File(std::string("threads") + threads + extension);
      ProgramResult run = RunMinihost(RenderArgs(
          source, movie, {"--threads", threads, "--size", "640x480", "--frames", "0-1"}));
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      bytes.push_back(Bytes(movie));
    }
    EXPECT_EQ(bytes[0], bytes[1]) << extension << " with 1 and 3 threads";
    EXPECT_EQ(bytes[0], bytes[2]) << extension << " with 1 and 7 threads";
  }
}

// x265 prints its own lines below the error level unless told not to.
TEST(EncoderLog, NothingOfTheEncodersReachesTheTerminal) {
  TempDir folder;
  const std::string source = MakeSource(folder);
  for (const char* codec : {"libx265", "libx264", "libvpx-vp9"}) {
    const std::string movie = folder.File(std::string("quiet-") + codec + ".mkv");
    ProgramResult run = RunMinihost(
        RenderArgs(source, movie, {"--codec", codec, "--fields", "none", "--frames", "0-1"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "") << codec;
  }
}

}  // namespace

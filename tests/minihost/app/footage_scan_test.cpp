// A render of interlaced footage whose movie says progressive: the render's study of the pixels
// finds two fields, and the movie's chroma is read field by field, so that a field render
// (fields in the footage's order, no filter) gives back each source frame as closely as
// FFmpeg's decode forced to work field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/rgb_error.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr int kFrames = 6;
constexpr double kMostOfFfmpegsError = 1.02;

// An output frame's RGB at 8 bits, as FFmpeg's decode gives them.
std::vector<uint16_t> RgbOf(const testing_support::ImageReadBack& image) {
  std::vector<uint16_t> rgb;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint16_t>(image.At(x, y, c) / 257));
    }
  }
  return rgb;
}

TEST(FootageScan, AFieldRenderOfProgressiveFlaggedInterlacedFootageReadsEachFieldsChroma) {
  TempDir folder;
  const std::string source = testing_support::WritePanningInterlacedSource(
      folder.File("source.mkv"), kWidth, kHeight, kFrames);
  const std::string movie = folder.File("flagged_progressive.mkv");
  testing_support::RunFfmpeg({"-i", source, "-vf", "scale=interl=1,format=yuv420p", "-c:v",
                              "ffv1", "-field_order", "progressive", movie});
  testing_support::ProgramResult run = testing_support::RunMinihost(
      {"render", "--map", movie, "--out", folder.File("out/f%04d.png"), "--fields", "even",
       "--field-order", "even", "--filter", "none", "--depth", "8"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  auto original = testing_support::DecodeWithFfmpeg(source, kWidth, kHeight, "", 8);
  auto ffmpeg = testing_support::DecodeWithFfmpeg(movie, kWidth, kHeight, "scale=interl=1", 8);
  ASSERT_EQ(original.frames.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(ffmpeg.frames.size(), static_cast<size_t>(kFrames));
  for (int f = 0; f < kFrames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "out/f%04d.png", f);
    testing_support::ImageReadBack image = testing_support::ReadImageBack(folder.File(name));
    ASSERT_TRUE(image.Read()) << image.error;
    const auto& truth = original.frames[static_cast<size_t>(f)];
    const double ours = testing_support::RmsError(RgbOf(image), truth, 1);
    const double theirs =
        testing_support::RmsError(ffmpeg.frames[static_cast<size_t>(f)], truth, 1);
    EXPECT_LE(ours, kMostOfFfmpegsError * theirs)
        << "frame " << f << ": RMS " << ours << " against FFmpeg's " << theirs;
  }
}

std::string Contents(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  std::string bytes;
  if (in == nullptr) return bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

// A farm task (--no-field-order-warning) studies nothing, but the study its submission kept
// decides its chroma as the submission's own render would; with no study kept the movie's flags
// decide, as before.
TEST(FootageScan, ATaskWithoutAStudyTakesTheScanItsSubmissionKept) {
  TempDir folder;
  const std::string source = testing_support::WritePanningInterlacedSource(
      folder.File("source.mkv"), kWidth, kHeight, kFrames);
  const std::string movie = folder.File("flagged_progressive.mkv");
  testing_support::RunFfmpeg({"-i", source, "-vf", "scale=interl=1,format=yuv420p", "-c:v",
                              "ffv1", "-field_order", "progressive", movie});
  auto render = [&](const std::string& cache, const std::string& out, bool task) {
    std::vector<std::string> args = {"XDG_CACHE_HOME=" + folder.File(cache), MINIHOST_PROGRAM,
                                     "render", "--map", movie, "--out", folder.File(out),
                                     "--fields", "even", "--field-order", "even", "--filter",
                                     "none", "--depth", "8", "--frames", "2-2"};
    if (task) args.push_back("--no-field-order-warning");
    testing_support::ProgramResult run = testing_support::RunProgram("/usr/bin/env", args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return Contents(folder.File(out).replace(folder.File(out).find("%04d"), 4, "0002"));
  };
  const std::string submission = render("kept", "submission/f%04d.png", false);
  const std::string task = render("kept", "task/f%04d.png", true);
  const std::string alone = render("empty", "alone/f%04d.png", true);
  ASSERT_FALSE(submission.empty());
  EXPECT_EQ(task, submission) << "the task read the chroma otherwise than its submission";
  EXPECT_NE(alone, submission) << "without a kept study the flags decide, frame-wide";
}

}  // namespace

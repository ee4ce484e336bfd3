// The movie writer writes through the descriptor of the temporary file it made: a link put in
// that file's place after it was opened does not redirect the movie's bytes. The frames it
// hands to FFmpeg's libraries (whose reads and writes the sanitizers do not see) are checked
// under valgrind: 4:2:0 by field at heights that are not a multiple of 4, bands of rows
// converted on several threads, packets of an x265 movie too short to date them itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "minihost/render/movie_writer.h"
#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using minihost::MovieOutputSettings;
using minihost::MovieWriter;
using minihost::OutputPixels;
using testing_support::TempDir;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Temporaries(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") found.push_back(entry.path());
  }
  return found;
}

// Each container, its temporary swapped for a link to a file of the user's after it was opened.
TEST(MovieWriterOutput, ALinkSwappedInDoesNotRedirectTheBytes) {
  for (const char* extension : {".mkv", ".mov", ".mp4", ".ts", ".webm"}) {
    TempDir folder;
    const fs::path victim = folder.Path() / "precious.txt";
    const std::string kept = "the user's own file\n";
    std::ofstream(victim) << kept;
    const fs::path movie = folder.Path() / (std::string("out") + extension);

    MovieOutputSettings settings;
    settings.width = 32;
    settings.height = 16;
    settings.depth = minihost::OutputDepth::k8;
    MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(movie.string(), settings, &error)) << error;
    std::vector<fs::path> temporaries = Temporaries(folder.Path());
    ASSERT_EQ(temporaries.size(), 1u) << extension;
    fs::remove(temporaries[0]);
    fs::create_symlink(victim, temporaries[0]);

    OutputPixels pixels;
    pixels.Resize(settings.width, settings.height, writer.Layout());
    std::vector<RgbaColor> row(static_cast<size_t>(settings.width),
                                         RgbaColor{0.5f, 0.25f, 0.75f, 1.0f});
    for (int y = 0; y < settings.height; ++y) pixels.ConvertRow(y, row.data());
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(writer.WriteFrame(pixels, &error)) << error;
    }
    writer.Finish(&error);
    EXPECT_EQ(Bytes(victim), kept) << extension << ": the movie went through the link";
  }
}

struct CheckedMovie {
  const char* out;
  const char* size;
  std::vector<std::string> args;
};

void PrintTo(const CheckedMovie& c, std::ostream* out) { *out << c.out << " " << c.size; }

class MovieWriterUnderValgrind : public testing::TestWithParam<CheckedMovie> {};

TEST_P(MovieWriterUnderValgrind, NoReadOrWriteOutsideTheFrames) {
  if (testing_support::BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "valgrind cannot run a program built with the address sanitizer; the "
                    "plain build runs this check";
  }
  std::string valgrind;
  for (const char* candidate : {"/usr/bin/valgrind", "/usr/local/bin/valgrind"}) {
    if (fs::exists(candidate)) valgrind = candidate;
  }
  if (valgrind.empty()) GTEST_SKIP() << "valgrind is not installed";
  const CheckedMovie& c = GetParam();
  TempDir folder;
  const std::string image = testing_support::WriteImage(
      folder.File("gradient.png"), {23, 17, 3, 8}, [](int x, int y) {
        return testing_support::ChannelValues{static_cast<uint16_t>(x * 11),
                                              static_cast<uint16_t>(y * 15), 128, 0};
      });
  std::vector<std::string> args{"--error-exitcode=97", "-q", MINIHOST_PROGRAM, "render",
                                "--map", image, "--out", folder.File(c.out), "--size", c.size,
                                "--frames", "0-1", "--threads", "3"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  testing_support::ProgramResult run = testing_support::RunProgram(valgrind, args);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("=="), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MovieWriterUnderValgrind,
    testing::Values(CheckedMovie{"a.mkv", "18x487", {"--fields", "even", "--pix-fmt", "yuv420p"}},
                    CheckedMovie{"b.ts", "18x486", {"--fields", "odd"}},
                    CheckedMovie{"c.mov", "30x150", {"--codec", "prores_ks"}},
                    CheckedMovie{"d.mkv", "21x131", {"--fields", "none", "--depth", "8"}},
                    // Fewer frames than x265's B-frame delay: the packets' decoding times.
                    // (Its 8-bit assembly reads what valgrind takes for unset memory; its
                    // deeper C code, at a size its look-ahead handles, does not.)
                    CheckedMovie{"e.mp4",
                                 "64x48",
                                 {"--codec", "libx265", "--fields", "none", "--depth", "16"}}));

}  // namespace

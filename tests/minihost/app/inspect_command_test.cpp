// minihost inspect on footage the tests make: image lists of each weave and depth, movies
// written by the ffmpeg program with a declared field order, DPX files with field fields.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ClipShape;
using testing_support::ClipWeave;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// The key: value lines of an inspect run.
std::map<std::string, std::string> Keys(const std::string& out) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : testing_support::Lines(out)) {
    // The line is cut at the first colon followed by a space, so a later one stays in the value.
    // Lines without one are skipped, and of a repeated key the last value stays.
    size_t colon = line.find(": ");
    if (colon != std::string::npos) keys[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return keys;
}

// One row of the table below: a maker that writes the footage into the test's folder and returns
// its path, and the two orders that inspect must print for it. The name becomes part of the test's
// name.
struct InspectCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;
  const char* declared;
  const char* detected;
};

// The shape is width, height, frames and bits per channel: {64, 48, 10, 8} is ten frames of 64x48
// at 8 bits.
std::string Clip(const TempDir& dir, ClipWeave weave, ClipShape shape) {
  return testing_support::WriteInterlacedClip(dir.Path() / "clip", shape, weave);
}

// The weave sets what the pixels hold, and order is what the file is asked to declare. They are
// separate so that a case can make them disagree.
std::string Movie(const TempDir& dir, const char* file, ClipWeave weave, const char* order) {
  return testing_support::WriteInterlacedMovie(dir.File(file), {64, 48, 10, 8}, weave, order);
}

class InspectVerdicts : public testing::TestWithParam<InspectCase> {};

// The footage is made inside the test, since the maker needs a folder that lives until inspect has
// read it. Asking the map for a key that was not printed gives an empty string, which fails the
// comparisons and makes std::stoi throw, so a missing line cannot pass unnoticed.
TEST_P(InspectVerdicts, PrintTheDeclaredAndDetectedOrder) {
  TempDir dir;
  const InspectCase& c = GetParam();
  const std::string clip = c.make(dir);
  ProgramResult run = RunMinihost({"inspect", "--map", clip});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  auto keys = Keys(run.out);
  EXPECT_EQ(keys["file"], clip);
  EXPECT_EQ(keys["declared field order"], c.declared) << run.out;
  EXPECT_EQ(keys["detected field order"], c.detected) << run.out;
  // The evidence: votes that add up to the pairs compared, and a confidence.
  const int pairs = std::stoi(keys["detection frame pairs"]);
  // Each pair of frames casts one vote, and a pair that shows nothing is counted as a vote without
  // evidence instead of being dropped.
  EXPECT_EQ(std::stoi(keys["detection votes even"]) + std::stoi(keys["detection votes odd"]) +
                std::stoi(keys["detection votes progressive"]) +
                std::stoi(keys["detection votes without evidence"]),
            pairs);
  // Ten frames give nine pairs of neighbours and a single image gives none. This holds for the
  // short footage of these cases; a clip longer than the reading limit is paired differently, as a
  // later test shows.
  EXPECT_EQ(std::stoi(keys["frames"]) > 1 ? std::stoi(keys["frames"]) - 1 : 0, pairs);
  // A confidence is printed even when the verdict is undecided.
  EXPECT_FALSE(keys["detection confidence"].empty());
}

// The image files here declare no order, so their first column is "unknown" and the verdict rests
// on the pixels. The movies test the declaration as well: "tt" reads as even and "bb" as odd. The
// height of 51 leaves the two fields with unequal numbers of lines, 26 and 25. The function at the
// end names each test after its case; GoogleTest needs these names to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Footage, InspectVerdicts,
    testing::Values(
        InspectCase{"EvenFirstList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kEvenFirst, {64, 48, 10, 8}); },
                    "unknown", "even"},
        InspectCase{"OddFirstList16Bit",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kOddFirst, {64, 48, 10, 16}); },
                    "unknown", "odd"},
        InspectCase{"OddFirstOddHeight",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kOddFirst, {64, 51, 10, 8}); },
                    "unknown", "odd"},
        InspectCase{"ProgressiveList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kProgressive, {64, 48, 10, 8}); },
                    "unknown", "progressive"},
        InspectCase{"StillList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kStill, {64, 48, 10, 8}); },
                    "unknown", "undecided"},
        InspectCase{"OneImage",
                    [](const TempDir& d) {
                      // With one frame there is no second one to compare it with, so the verdict
                      // can only be undecided.
                      return testing_support::WriteSolidImage(d.File("one.png"), {16, 12, 3, 8},
                                                              {9, 9, 9, 0});
                    },
                    "unknown", "undecided"},
        InspectCase{"MovieDeclaredTopFirst",
                    [](const TempDir& d) { return Movie(d, "tt.mkv", ClipWeave::kEvenFirst, "tt"); },
                    "even", "even"},
        InspectCase{"MovieDeclaredBottomFirst",
                    [](const TempDir& d) { return Movie(d, "bb.mov", ClipWeave::kOddFirst, "bb"); },
                    "odd", "odd"},
        InspectCase{"MovieDeclaredProgressive",
                    [](const TempDir& d) {
                      return Movie(d, "p.mkv", ClipWeave::kProgressive, "progressive");
                    },
                    "progressive", "progressive"},
        // The label says top first, the pixels bottom first: both are shown as they are.
        InspectCase{"MovieMislabelled",
                    [](const TempDir& d) { return Movie(d, "lie.mkv", ClipWeave::kOddFirst, "tt"); },
                    "even", "odd"},
        InspectCase{"MovieInAContainerWithoutFieldOrder",
                    [](const TempDir& d) { return Movie(d, "tt.avi", ClipWeave::kEvenFirst, "tt"); },
                    "unknown", "even"}),
    [](const testing::TestParamInfo<InspectCase>& param) { return std::string(param.param.name); });

TEST(InspectCommand, DescribesTheFootage) {
  TempDir dir;
  // The shape can be followed into the output: 40x30 becomes the size, 6 the frames and 16 the
  // depth. Six frames are below the reading limit, so all of them are read.
  const std::string clip = Clip(dir, ClipWeave::kEvenFirst, {40, 30, 6, 16});
  ProgramResult run = RunMinihost({"inspect", "--map", clip});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  auto keys = Keys(run.out);
  EXPECT_EQ(keys["kind"], "image list");
  EXPECT_EQ(keys["frames"], "6");
  EXPECT_EQ(keys["size"], "40x30");
  EXPECT_EQ(keys["channels"], "3");
  EXPECT_EQ(keys["alpha"], "no");
  EXPECT_EQ(keys["depth"], "16 bits");
  EXPECT_EQ(keys["detection frames read"], "6");
  EXPECT_EQ(keys["detection confidence"], "1.00");
}

TEST(InspectCommand, ReadsAtMostTheFramesAskedFor) {
  TempDir dir;
  // Fifty frames are more than the 30 read when no limit is given. Here the pairs are half the
  // frames read, 30 to 15 and 8 to 4, not one fewer than the frames as for a short clip.
  const std::string clip = Clip(dir, ClipWeave::kOddFirst, {32, 24, 50, 8});
  auto keys = Keys(RunMinihost({"inspect", "--map", clip}).out);
  EXPECT_EQ(keys["detection frames read"], "30");
  EXPECT_EQ(keys["detection frame pairs"], "15");
  keys = Keys(RunMinihost({"inspect", "--map", clip, "--detect-frames", "8"}).out);
  EXPECT_EQ(keys["detection frames read"], "8");
  EXPECT_EQ(keys["detection frame pairs"], "4");
  // Four pairs are still enough to find the order of this clip.
  EXPECT_EQ(keys["detected field order"], "odd");
}

TEST(InspectCommand, DpxFieldFieldsAreTheDeclaredOrder) {
  TempDir dir;
  // The order is described by two header fields together: interlaced, with field number 2, must be
  // reported as odd.
  OIIO::ImageSpec spec(16, 12, 3, OIIO::TypeDesc::UINT16);
  spec.attribute("dpx:Interlace", 1);
  spec.attribute("dpx:FieldNumber", 2);
  // Every sample has the same value and there is just one image, so the pixels hold no hint of a
  // field order and the answer has to come from the header.
  std::vector<uint16_t> pixels(16 * 12 * 3, 1000);
  const std::string file = dir.File("f.dpx");
  auto out = OIIO::ImageOutput::create(file);
  // The chain stops at the first step that fails, so nothing is written to a file that did not
  // open. Closing is checked too, because an image is complete only once it has been closed.
  ASSERT_TRUE(out && out->open(file, spec) &&
              out->write_image(OIIO::TypeDesc::UINT16, pixels.data()) && out->close());
  ProgramResult run = RunMinihost({"inspect", "--map", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Keys(run.out)["declared field order"], "odd");
}

TEST(InspectCommand, RefusesWhatItCannotRead) {
  TempDir dir;
  // No such file was written to the folder. The error must name it, so the user can tell which
  // path was wrong.
  ProgramResult missing = RunMinihost({"inspect", "--map", dir.File("none.mkv")});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find("none.mkv"), std::string::npos) << missing.err;
  ProgramResult noMap = RunMinihost({"inspect"});
  EXPECT_EQ(noMap.exitStatus, 1);
  EXPECT_NE(noMap.err.find("--map"), std::string::npos) << noMap.err;
  // One frame cannot form a pair, so a limit of 1 is refused. The file x.png does not exist
  // either, but the message must be about the option.
  ProgramResult tooFew = RunMinihost({"inspect", "--map", dir.File("x.png"), "--detect-frames", "1"});
  EXPECT_EQ(tooFew.exitStatus, 1);
  EXPECT_NE(tooFew.err.find("--detect-frames"), std::string::npos) << tooFew.err;
}

}  // namespace

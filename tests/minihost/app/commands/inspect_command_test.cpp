// minihost inspect on footage the tests make: image lists of each weave and depth, movies
// written by the ffmpeg program with a declared field order, DPX files with field fields.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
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
  // Splits at the first ": ", so a value may itself contain colons. Lines without the separator
  // are dropped, and a key printed twice keeps its last value.
  std::map<std::string, std::string> keys;
  for (const std::string& line : testing_support::Lines(out)) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) keys[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return keys;
}

// One row of the table further down. The expected values are compared as text with the lines that
// inspect prints.
struct InspectCase {
  // Becomes part of the test's name through the last argument of INSTANTIATE_TEST_SUITE_P, so it
  // must be unique and hold just letters, digits and underscores.
  const char* name;
  // Writes the footage into the given folder and returns its path. It is a function because the
  // rows are built before a test runs, when there is no folder to write to yet.
  std::function<std::string(const TempDir&)> make;
  // What the file itself says about its field order, against what the pixels show in the next
  // field. The two are kept apart because some rows make them disagree on purpose.
  const char* declared;
  const char* detected;
  const char* chosen;  // the order auto takes ("unknown": none)
  const char* scan;
};

// The clip is put in "clip" inside the folder, so a second call with the same TempDir writes to
// the same place.
std::string Clip(const TempDir& dir, ClipWeave weave, ClipShape shape) {
  return testing_support::WriteInterlacedClip(dir.Path() / "clip", shape, weave);
}

// The extension in the file name selects the container, and with it whether a field order can be
// stored. The label in order is independent of the weave of the pixels, which lets a row build a
// movie that is labelled wrongly.
std::string Movie(const TempDir& dir, const char* file, ClipWeave weave, const char* order) {
  return testing_support::WriteInterlacedMovie(dir.File(file), {64, 48, 10, 8}, weave, order);
}

class InspectVerdicts : public testing::TestWithParam<InspectCase> {};

TEST_P(InspectVerdicts, PrintTheDeclaredAndDetectedOrder) {
  TempDir dir;
  const InspectCase& c = GetParam();
  const std::string clip = c.make(dir);
  ProgramResult run = RunMinihost({"inspect", "--map", clip});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Reading a missing key from this map gives an empty string. The comparisons then fail on it,
  // and std::stoi throws, which gtest reports as a failure as well.
  auto keys = Keys(run.out);
  EXPECT_EQ(keys["file"], clip);
  EXPECT_EQ(keys["declared field order"], c.declared) << run.out;
  EXPECT_EQ(keys["detected field order"], c.detected) << run.out;
  EXPECT_EQ(keys["field order"], c.chosen) << run.out;
  EXPECT_EQ(keys["scan"], c.scan) << run.out;
  EXPECT_FALSE(keys["scan reason"].empty()) << run.out;
  // The evidence: votes that add up to the pairs compared, and a confidence.
  const int pairs = std::stoi(keys["detection frame pairs"]);
  // Each compared pair casts exactly one vote, and pairs that show nothing are counted under
  // "without evidence", so the four counts must add up to the total.
  EXPECT_EQ(std::stoi(keys["detection votes even"]) + std::stoi(keys["detection votes odd"]) +
                std::stoi(keys["detection votes progressive"]) +
                std::stoi(keys["detection votes without evidence"]),
            pairs);
  // In a clip that is read whole, each frame is compared with the next: 10 frames give 9 pairs and
  // a single image gives 0. This holds for the short clips of the table; a clip longer than the
  // reading limit gives fewer pairs, as ReadsAtMostTheFramesAskedFor shows.
  EXPECT_EQ(std::stoi(keys["frames"]) > 1 ? std::stoi(keys["frames"]) - 1 : 0, pairs);
  EXPECT_FALSE(keys["detection confidence"].empty());
}

// In these rows the order taken follows the pixels and not the label: detected even or odd is
// taken as it is, progressive becomes "even", and undecided gives "unknown". The movie labelled tt
// with odd-first pixels therefore ends as odd.
INSTANTIATE_TEST_SUITE_P(
    Footage, InspectVerdicts,
    testing::Values(
        InspectCase{"EvenFirstList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kEvenFirst, {64, 48, 10, 8}); },
                    "unknown", "even", "even", "interlaced"},
        InspectCase{"OddFirstList16Bit",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kOddFirst, {64, 48, 10, 16}); },
                    "unknown", "odd", "odd", "interlaced"},
        InspectCase{"OddFirstOddHeight",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kOddFirst, {64, 51, 10, 8}); },
                    "unknown", "odd", "odd", "interlaced"},
        InspectCase{"ProgressiveList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kProgressive, {64, 48, 10, 8}); },
                    "unknown", "progressive", "even", "progressive"},
        InspectCase{"StillList",
                    [](const TempDir& d) { return Clip(d, ClipWeave::kStill, {64, 48, 10, 8}); },
                    "unknown", "undecided", "unknown", "unknown"},
        InspectCase{"OneImage",
                    [](const TempDir& d) {
                      // A lone image has no second frame to be compared with, so the detection has
                      // no pairs and must stay undecided.
                      return testing_support::WriteSolidImage(d.File("one.png"), {16, 12, 3, 8},
                                                              {9, 9, 9, 0});
                    },
                    "unknown", "undecided", "unknown", "unknown"},
        InspectCase{"MovieDeclaredTopFirst",
                    [](const TempDir& d) { return Movie(d, "tt.mkv", ClipWeave::kEvenFirst, "tt"); },
                    "even", "even", "even", "interlaced"},
        InspectCase{"MovieDeclaredBottomFirst",
                    [](const TempDir& d) { return Movie(d, "bb.mov", ClipWeave::kOddFirst, "bb"); },
                    "odd", "odd", "odd", "interlaced"},
        InspectCase{"MovieDeclaredProgressive",
                    [](const TempDir& d) {
                      return Movie(d, "p.mkv", ClipWeave::kProgressive, "progressive");
                    },
                    "progressive", "progressive", "even", "progressive"},
        // The label says top first, the pixels bottom first: both are shown as they are.
        InspectCase{"MovieMislabelled",
                    [](const TempDir& d) { return Movie(d, "lie.mkv", ClipWeave::kOddFirst, "tt"); },
                    "even", "odd", "odd", "interlaced"},
        InspectCase{"MovieDeclaredWhatFfmpegWrites",
                    [](const TempDir& d) { return Movie(d, "tb.mov", ClipWeave::kEvenFirst, "tb"); },
                    "even", "even", "even", "interlaced"},
        InspectCase{"MovieDeclaredBottomFirstAsFfmpegWrites",
                    [](const TempDir& d) { return Movie(d, "bt.mkv", ClipWeave::kOddFirst, "bt"); },
                    "odd", "odd", "odd", "interlaced"},
        // Progressive by its tag, interlaced by its pixels: the pixels decide.
        InspectCase{"MovieInterlacedTaggedProgressive",
                    [](const TempDir& d) {
                      return Movie(d, "ip.mkv", ClipWeave::kOddFirst, "progressive");
                    },
                    "progressive", "odd", "odd", "interlaced"},
        InspectCase{"MovieInAContainerWithoutFieldOrder",
                    [](const TempDir& d) { return Movie(d, "tt.avi", ClipWeave::kEvenFirst, "tt"); },
                    "unknown", "even", "even", "interlaced"}),
    [](const testing::TestParamInfo<InspectCase>& param) { return std::string(param.param.name); });

TEST(InspectCommand, DescribesTheFootage) {
  TempDir dir;
  // Six frames lie below the default reading limit of 30, so "detection frames read" equals the
  // frame count here.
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
  // Compared as text, so the two decimals are part of what is checked.
  EXPECT_EQ(keys["detection confidence"], "1.00");
}

TEST(InspectCommand, TakesTheClipAsAnOperandOrAnOption) {
  TempDir dir;
  const std::string clip = Clip(dir, ClipWeave::kOddFirst, {32, 24, 6, 8});
  ProgramResult operand = RunMinihost({"inspect", clip});
  ProgramResult option = RunMinihost({"inspect", "--map", clip});
  ASSERT_EQ(operand.exitStatus, 0) << operand.err;
  // The whole output must be equal, including the "file" line, so both forms have to pass the path
  // on unchanged.
  EXPECT_EQ(operand.out, option.out);
  EXPECT_EQ(Keys(operand.out)["detected field order"], "odd");
  // An operand together with --map is refused even though both name the same clip.
  ProgramResult two = RunMinihost({"inspect", clip, "--map", clip});
  EXPECT_EQ(two.exitStatus, 1);
  EXPECT_NE(two.err.find("one clip"), std::string::npos) << two.err;
}

// The facts of movies as ffprobe gives them: codec, pixel format, frame rate (25/1 as 25),
// duration; depth and channels from the pixel format.
TEST(InspectCommand, DescribesMoviesAsFfprobeDoes) {
  // The rate is written as ffmpeg takes it and as inspect must print it. b.mov is encoded from a
  // 10-bit format yet expects 12 bits, because the depth follows the pixel format reported for the
  // finished movie and not the one given to the encoder.
  const struct {
    const char* file;
    const char* rate;
    std::vector<std::string> codec;
    const char* depth;
    const char* channels;
  } cases[] = {
      {"a.mkv", "25", {"-c:v", "ffv1", "-pix_fmt", "yuv422p10le"}, "10 bits", "3"},
      {"b.mov", "30000/1001", {"-c:v", "prores_ks", "-pix_fmt", "yuva444p10le"}, "12 bits", "4"},
      {"c.ts", "30000/1001", {"-c:v", "mpeg2video", "-pix_fmt", "yuv420p"}, "8 bits", "3"},
      {"d.mov", "24000/1001", {"-c:v", "ffv1", "-pix_fmt", "gray16le"}, "16 bits", "1"},
      {"e.mkv", "50", {"-c:v", "ffv1", "-pix_fmt", "yuv420p"}, "8 bits", "3"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string movie = dir.File(c.file);
    // lavfi's testsrc2 generates the pictures, so no input file is needed. The rate is set on the
    // source, and -frames:v ends the endless source after six frames.
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     std::string("testsrc2=s=32x24:r=") + c.rate, "-frames:v",
                                     "6"};
    // ffmpeg applies options to the file name that follows them, so the codec arguments have to
    // come after the input and before the movie's name.
    args.insert(args.end(), c.codec.begin(), c.codec.end());
    args.push_back(movie);
    testing_support::RunFfmpeg(args);
    ProgramResult run = RunMinihost({"inspect", movie});
    // Adds the output of the run to each failure in this pass of the loop, as the checks below
    // carry no message of their own.
    SCOPED_TRACE(std::string(c.file) + ":\n" + run.out + run.err);
    ASSERT_EQ(run.exitStatus, 0);
    auto keys = Keys(run.out);
    EXPECT_EQ(keys["kind"], "movie");
    EXPECT_EQ(keys["frame rate"], c.rate);
    std::string probed = testing_support::ProbeStreamEntry(movie, "r_frame_rate");
    // ffprobe writes whole rates as a fraction, so "25/1" is cut to "25". "30000/1001" ends in
    // "01" and not in "/1", so it stays as it is.
    if (probed.size() > 2 && probed.compare(probed.size() - 2, 2, "/1") == 0) {
      probed.resize(probed.size() - 2);
    }
    EXPECT_EQ(keys["frame rate"], probed);
    EXPECT_EQ(keys["codec"], testing_support::ProbeStreamEntry(movie, "codec_name"));
    EXPECT_EQ(keys["pixel format"], testing_support::ProbeStreamEntry(movie, "pix_fmt"));
    EXPECT_EQ(keys["depth"], c.depth);
    EXPECT_EQ(keys["channels"], c.channels);
    // Six frames at the rate, as seconds.
    const double seconds = std::stod(keys["duration"]);
    // std::stod stops at the slash and reads 30000 from "30000/1001"; the part after the slash is
    // then multiplied back in: 6 / 30000 * 1001 = 0.2002 seconds. A whole rate uses the factor 1,
    // so 25 gives 0.24.
    const double expected = 6.0 / std::stod(c.rate) *
                            (std::string(c.rate).find('/') != std::string::npos
                                 ? std::stod(std::string(c.rate).substr(
                                       std::string(c.rate).find('/') + 1))
                                 : 1.0);
    EXPECT_NEAR(seconds, expected, 0.1);
  }
  // Images carry no rate.
  const std::string image =
      testing_support::WriteSolidImage(dir.File("i.png"), {8, 6, 3, 8}, {1, 2, 3, 0});
  EXPECT_EQ(Keys(RunMinihost({"inspect", image}).out)["frame rate"], "unknown");
}

TEST(InspectCommand, JsonHoldsTheSameFactsEscaped) {
  TempDir dir;
  // The folder name holds a quote, a backslash followed by the letters "na", and a real tab. The
  // clip lies inside it, so its path carries all three into the JSON.
  std::filesystem::create_directories(dir.Path() / "we\"ird\\na\tme");
  const std::string clip = testing_support::WriteInterlacedClip(
      dir.Path() / "we\"ird\\na\tme", {32, 24, 6, 8}, ClipWeave::kEvenFirst);
  ProgramResult lines = RunMinihost({"inspect", clip});
  ProgramResult json = RunMinihost({"inspect", clip, "--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  // One object on one line.
  ASSERT_EQ(testing_support::Lines(json.out).size(), 1u) << json.out;
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
  // The name's quote, backslash and tab escaped; no raw control character anywhere.
  EXPECT_NE(json.out.find("we\\\"ird\\\\na\\u0009me"), std::string::npos) << json.out;
  // The closing newline is left out because it is itself below 0x20. The cast matters where char
  // is signed: bytes from 0x80 up would turn negative and fail the comparison.
  for (char c : json.out.substr(0, json.out.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  // Every line's fact, under its key with _ for spaces: numbers bare, words quoted.
  for (const auto& [key, value] : Keys(lines.out)) {
    std::string name = key;
    // For example, the line "detected field order: even" must appear in the JSON as
    // "detected_field_order": "even".
    for (char& c : name) c = c == ' ' ? '_' : c;
    // These differ in form between the two outputs or need escaping, so the plain rule below does
    // not fit them: "8 bits", for one, becomes the bare number 8.
    if (key == "file" || key == "scan reason" || key == "depth") continue;  // checked apart
    // The prefix "detection" covers the counts and the confidence. "detected field order" does not
    // begin with it, so its value is rightly expected in quotes.
    const bool number = key == "frames" || key == "channels" || key.rfind("detection", 0) == 0;
    const std::string expected =
        "\"" + name + "\": " +
        (key == "frame rate" ? "null" : number ? value : "\"" + value + "\"");
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected << " in " << json.out;
  }
  EXPECT_NE(json.out.find("\"depth\": 8"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"frame_rate\": null"), std::string::npos) << json.out;
}

TEST(InspectCommand, ReadsAtMostTheFramesAskedFor) {
  TempDir dir;
  const std::string clip = Clip(dir, ClipWeave::kOddFirst, {32, 24, 50, 8});
  // With 50 frames the clip exceeds the default limit of 30. Past the limit the frames are
  // compared in separate twos, not each with its neighbour: 30 frames read give 15 pairs, and 8
  // give 4.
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
  OIIO::ImageSpec spec(16, 12, 3, OIIO::TypeDesc::UINT16);
  // These two header fields together must be reported as a declared order of odd.
  spec.attribute("dpx:Interlace", 1);
  spec.attribute("dpx:FieldNumber", 2);
  // One value for all 16 * 12 * 3 = 576 samples: the picture shows no motion between fields, so
  // "odd" can come from the header alone.
  std::vector<uint16_t> pixels(16 * 12 * 3, 1000);
  const std::string file = dir.File("f.dpx");
  auto out = OIIO::ImageOutput::create(file);
  // The chain stops at the first failing step, so a null writer is not used. Closing is checked
  // too, since a file may be completed only then.
  ASSERT_TRUE(out && out->open(file, spec) &&
              out->write_image(OIIO::TypeDesc::UINT16, pixels.data()) && out->close());
  ProgramResult run = RunMinihost({"inspect", "--map", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Keys(run.out)["declared field order"], "odd");
}

TEST(InspectCommand, RefusesWhatItCannotRead) {
  TempDir dir;
  ProgramResult missing = RunMinihost({"inspect", "--map", dir.File("none.mkv")});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find("none.mkv"), std::string::npos) << missing.err;
  ProgramResult noMap = RunMinihost({"inspect"});
  EXPECT_EQ(noMap.exitStatus, 1);
  EXPECT_NE(noMap.err.find("--map"), std::string::npos) << noMap.err;
  // x.png is not created, yet the message must name the option, so the value is refused whether or
  // not the clip exists. One frame could not form a pair.
  ProgramResult tooFew = RunMinihost({"inspect", "--map", dir.File("x.png"), "--detect-frames", "1"});
  EXPECT_EQ(tooFew.exitStatus, 1);
  EXPECT_NE(tooFew.err.find("--detect-frames"), std::string::npos) << tooFew.err;
}

}  // namespace

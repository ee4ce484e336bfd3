// minihost render, end to end: the built program renders generated footage into real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/image_files.h"
#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// The generated clip's size and length, which SetUp passes to the footage command. Some tests
// spell the same length out as ranges such as 0-3 and 2-3, or expect "left 3 frames alone", so a
// change of kFrames has to be carried into them by hand.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 4;

using Picture = testing_support::ImageReadBack;

// The file read back; a file that cannot be read fails the test and gives an empty picture.
Picture Read(const std::string& file) {
  Picture picture = testing_support::ReadImageBack(file);
  // ADD_FAILURE records the failure without returning, so the caller goes on with the picture. The
  // test stays failed even if two unread pictures then compare as equal.
  if (!picture.Read()) ADD_FAILURE() << picture.error;
  return picture;
}

// The number of pixels whose red, green or blue differ between a and b (of equal size).
int DifferingPixels(const Picture& a, const Picture& b) {
  // Sizes that differ give -1, which satisfies neither a check for 0 nor a check for more than 0.
  // Returning here also keeps the loop from indexing b by a's dimensions.
  if (a.width != b.width || a.height != b.height) return -1;
  int differing = 0;
  for (size_t p = 0; p < static_cast<size_t>(a.width) * a.height; ++p) {
    for (int c = 0; c < 3; ++c) {
      // Each picture is stepped by its own channel count, so a four-channel render can be held
      // against a three-channel source. For pixel 5, channel 1, that is index 21 with four
      // channels and 16 with three. Alpha takes no part.
      if (a.pixels[p * a.channels + c] != b.pixels[p * b.channels + c]) {
        ++differing;
        // One differing channel is enough; going on would count the same pixel up to three times.
        break;
      }
    }
  }
  return differing;
}

// libpng prints its own line for a truncated file before OpenImageIO reports the failure;
// that line is the library's, not the program's.
std::vector<std::string> WithoutLibpngNoise(std::vector<std::string> lines) {
  // rfind with position 0 can only match at the start of the line, so a line that merely mentions
  // libpng further on is kept.
  std::erase_if(lines, [](const std::string& line) { return line.rfind("libpng ", 0) == 0; });
  return lines;
}

// Returns the file's raw bytes. A file that cannot be opened gives an empty string, not an error,
// so a test comparing two files has to check that one of them is not empty.
std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the name that the pattern handed to the program stands for: stem "f" and n 2 give
// f0002.png, matching f%04d.png.
std::string FrameFile(const std::filesystem::path& folder, const char* stem, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%04d.png", stem, n);
  return (folder / name).string();
}

// Each test gets its own folder holding a freshly generated clip, so a test may damage source
// frames without touching the others. The usual path is SetUp to make the clip, Render to run the
// program on it, then Source and Output to name the files that are compared.
class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult made = RunMinihost({"footage", "--out", folder.File("clip/f%04d.png"), "--size",
                                      std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                      "--frames", std::to_string(kFrames)});
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a clip
    // that was not made.
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    // The footage command is given only the frame pattern. The list it writes beside the frames
    // takes the pattern's name without the number: f%04d.png leads to f.ifl.
    list = folder.File("clip/f.ifl");
    ASSERT_TRUE(std::filesystem::exists(list)) << made.out;
  }

  // Puts the render command and its output pattern before the test's own options. Two calls with
  // the same outFolder write into the same folder, which the split-range and skip-existing checks
  // depend on; runs that are to be compared need different names.
  ProgramResult Render(const std::string& outFolder, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "--out", folder.File(outFolder + "/r%04d.png")};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunMinihost(args);
  }

  std::string Source(int n) const { return FrameFile(folder.Path() / "clip", "f", n); }
  std::string Output(const std::string& outFolder, int n) const {
    return FrameFile(folder.Path() / outFolder, "r", n);
  }

  TempDir folder;
  std::string list;
};

TEST_F(RenderCommand, FieldsWithMatchingOrdersReproduceEverySourceFrame) {
  struct Case {
    const char* mapClass;
    const char* fields;
    const char* fieldOrder;
  };
  const Case cases[] = {
      {"field", "even", "even"},
      {"field", "odd", "odd"},
      {"plain", "even", "even"},
      {"plain", "none", "even"},
  };
  for (const Case& k : cases) {
    // The folder name leaves out the field order because class and fields already tell the rows
    // apart. A row differing only in its order would overwrite another row's frames.
    const std::string out = std::string(k.mapClass) + "-" + k.fields;
    ProgramResult run = Render(out, {"--map", list, "--filter", "none", "--map-class",
                                     k.mapClass, "--fields", k.fields, "--field-order",
                                     k.fieldOrder});
    ASSERT_EQ(run.exitStatus, 0) << out << ": " << run.err;
    // A successful render prints one summary line and nothing else on standard output.
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    for (int n = 0; n < kFrames; ++n) {
      Picture rendered = Read(Output(out, n));
      EXPECT_EQ(rendered.channels, 4);
      // With no filter and no size given, the render has to match the source pixel for pixel, not
      // just closely.
      EXPECT_EQ(DifferingPixels(rendered, Read(Source(n))), 0) << out << " frame " << n;
    }
  }
}

TEST_F(RenderCommand, FieldOrdersThatDoNotMatchSwapTheFields) {
  // The field order is the opposite of the fields rendered, where the reproducing cases pair even
  // with even and odd with odd. The range 1-1 renders frame 1 alone.
  ProgramResult run = Render("swapped", {"--map", list, "--filter", "none", "--fields", "even",
                                         "--field-order", "odd", "--frames", "1-1"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_GT(DifferingPixels(Read(Output("swapped", 1)), Read(Source(1))), 0);
}

TEST_F(RenderCommand, SplitFrameRangesRenderWhatOneRunRenders) {
  // A filter, a new size and a quad smaller than the picture make each frame a computed result,
  // not a copy, so anything a run carries over from earlier frames could show up as a difference.
  const std::vector<std::string> settings = {"--map", list, "--filter", "pyramidal", "--size",
                                             "40x30", "--quad", "4,3,36,27"};
  // The lambda takes its options by value and inserts the shared settings before them, so settings
  // itself is unchanged and each of the three runs starts from the same list.
  auto with = [&settings](std::vector<std::string> more) {
    more.insert(more.begin(), settings.begin(), settings.end());
    return more;
  };
  ASSERT_EQ(Render("whole", with({"--frames", "0-3"})).exitStatus, 0);
  ASSERT_EQ(Render("split", with({"--frames", "0-1"})).exitStatus, 0);
  // Writes into the folder of the run before it; together the ranges 0-1 and 2-3 fill in the four
  // frames of the whole run.
  ASSERT_EQ(Render("split", with({"--frames", "2-3"})).exitStatus, 0);
  for (int n = 0; n < kFrames; ++n) {
    std::string whole = Contents(Output("whole", n));
    // Two missing files would both read as empty and compare equal.
    ASSERT_FALSE(whole.empty());
    // Compares the files' bytes, which is stricter than pixels: the encoding and anything else
    // stored in the PNG must agree too.
    EXPECT_EQ(whole, Contents(Output("split", n))) << n;
  }
}

TEST_F(RenderCommand, ASceneRendersWhatTheMapWithTheSameSettingsRenders) {
  // One list serves both the scene and the direct render, so the two cannot drift apart when a
  // setting is changed.
  const std::vector<std::string> settings = {"--filter", "sat",  "--field-order", "odd",
                                             "--end",    "hold", "--start-frame", "1"};
  std::vector<std::string> newScene = {"scene", "new", "--map", list, "--out",
                                       folder.File("clip.scene")};
  newScene.insert(newScene.end(), settings.begin(), settings.end());
  ProgramResult made = RunMinihost(newScene);
  ASSERT_EQ(made.exitStatus, 0) << made.err;

  std::vector<std::string> byMap = {"--map", list, "--frames", "0-3"};
  byMap.insert(byMap.end(), settings.begin(), settings.end());
  ASSERT_EQ(Render("by-map", byMap).exitStatus, 0);
  // Only the frame range is given here; filter, field order, end and start frame have to come out
  // of the scene file.
  ProgramResult byScene =
      Render("by-scene", {"--scene", folder.File("clip.scene"), "--frames", "0-3"});
  ASSERT_EQ(byScene.exitStatus, 0) << byScene.err;
  // The render can save its own scene, which renders the same again.
  std::vector<std::string> saving = byMap;
  // The frames of this run are not compared. It is made for the scene it saves, which the next run
  // renders from.
  saving.insert(saving.end(), {"--save-scene", folder.File("saved.scene")});
  ASSERT_EQ(Render("saving", saving).exitStatus, 0);
  ASSERT_EQ(Render("by-saved", {"--scene", folder.File("saved.scene"), "--frames", "0-3"})
                .exitStatus,
            0);
  for (int n = 0; n < kFrames; ++n) {
    Picture reference = Read(Output("by-map", n));
    EXPECT_EQ(DifferingPixels(Read(Output("by-scene", n)), reference), 0) << n;
    EXPECT_EQ(DifferingPixels(Read(Output("by-saved", n)), reference), 0) << n;
  }
}

TEST_F(RenderCommand, AMissingOrDamagedInputExitsWithOneLineNamingTheFile) {
  const std::string truncated = folder.File("truncated.png");
  {
    std::string whole = Contents(Source(0));
    // The temporary stream closes at the end of the statement, so the half file is complete on
    // disk before the program opens it. It begins as a real PNG, unlike garbage.png, whose bytes
    // are not an image from the start.
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  testing_support::WriteBytes(folder.Path() / "garbage.png", {'n', 'o', 't', ' ', 'a', 'n'});
  struct Case {
    std::vector<std::string> input;
    std::string named;
  };
  // Each row pairs the input with the part of its name the error must contain. In the short.ifl
  // row the list itself exists and its first image is good, so the line has to name the absent
  // image and not the list. The last row hands a file that is no scene to the scene option.
  const std::vector<Case> cases = {
      {{"--map", folder.File("missing.png")}, "missing.png"},
      {{"--map", truncated}, "truncated.png"},
      {{"--map", folder.File("garbage.png")}, "garbage.png"},
      {{"--scene", folder.File("missing.scene")}, "missing.scene"},
      {{"--map", folder.File("gone/list.ifl")}, "list.ifl"},
      {{"--map", testing_support::WriteTextLines(folder.Path() / "clip" / "short.ifl",
                                                 {"f0000.png", "nothere.png"})},
       "nothere.png"},
      {{"--scene", folder.File("garbage.png")}, "garbage.png"},
  };
  for (const Case& k : cases) {
    ProgramResult run = Render("never", k.input);
    EXPECT_EQ(run.exitStatus, 1) << k.named;
    // Without the filter the truncated PNG could fail the count of one line through output that is
    // not the program's own.
    std::vector<std::string> lines = WithoutLibpngNoise(Lines(run.err));
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(k.named), std::string::npos) << lines[0];
  }
  // Every row renders to this folder, so its absence shows that a failed load creates no output
  // folder either.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "never"));
}

TEST_F(RenderCommand, FramesThatCannotBeReadAreNamedInTheSummary) {
  // Frame 2 of the list is damaged: the list loads, the move to frame 2 fails.
  testing_support::WriteBytes(Source(2), {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
  ProgramResult run = Render("gap", {"--map", list, "--filter", "none"});
  // One unreadable frame fails the whole run although the others are rendered. The summary on
  // standard output gives the frame's number, and standard error names its file.
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 1u) << run.out;
  EXPECT_NE(out[0].find("frames not read: 2"), std::string::npos) << out[0];
  std::vector<std::string> err = Lines(run.err);
  ASSERT_EQ(err.size(), 1u) << run.err;
  EXPECT_NE(err[0].find("f0002.png"), std::string::npos) << err[0];
  // The frames around it are rendered as usual.
  EXPECT_EQ(DifferingPixels(Read(Output("gap", 3)), Read(Source(3))), 0);
}

// A frame rendered without its source is never put under its name: the farm's checks see it
// missing, and a render once the source is mended makes it and only it. A movie that would
// lack it is not written.
TEST_F(RenderCommand, AFrameWhoseSourceFailedIsNotWritten) {
  // Kept so that the source can be mended further down with exactly the bytes it had.
  const std::string good = Contents(Source(2));
  testing_support::WriteBytes(Source(2), {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
  ProgramResult run = Render("gap", {"--map", list, "--filter", "none"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_FALSE(std::filesystem::exists(Output("gap", 2)));
  for (int n : {0, 1, 3}) EXPECT_TRUE(std::filesystem::exists(Output("gap", n))) << n;
  // Looks over the same output folder. The gap is reported on standard output, and the exit status
  // is 1 so that a script can act on it.
  ProgramResult checked = Render("gap", {"--map", list, "--check-complete"});
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_NE(checked.out.find("frame 2 missing"), std::string::npos) << checked.out;

  const std::string movie = folder.File("gap.mkv");
  // Run directly, because Render would add a numbered output pattern of its own.
  ProgramResult toMovie = RunMinihost({"render", "--map", list, "--out", movie});
  EXPECT_EQ(toMovie.exitStatus, 1);
  EXPECT_NE(toMovie.err.find(movie + " was not written"), std::string::npos) << toMovie.err;
  EXPECT_FALSE(std::filesystem::exists(movie));

  std::ofstream(Source(2), std::ios::binary | std::ios::trunc) << good;
  // Frames 0, 1 and 3 exist from the first run and are left alone, which gives the 3 in the
  // message; frame 2 is the only one rendered.
  ProgramResult again = Render("gap", {"--map", list, "--filter", "none", "--skip-existing"});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_NE(again.out.find("left 3 frames alone"), std::string::npos) << again.out;
  EXPECT_EQ(DifferingPixels(Read(Output("gap", 2)), Read(Source(2))), 0);
}

// An output that is one of the render's inputs, or another output, is refused before anything
// is written, whatever name reaches it (another spelling, a hard link).
TEST_F(RenderCommand, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
  const std::string movie = folder.File("a.mkv");
  ASSERT_EQ(RunMinihost({"render", "--map", list, "--out", movie}).exitStatus, 0);
  const std::string scene = folder.File("s.kscn");
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", list, "--out", scene}).exitStatus, 0);
  // A hard link is the same file under an unrelated name, so comparing path text, even after
  // resolving "..", would not find the match.
  std::filesystem::create_hard_link(Source(1), folder.File("linked.png"));
  const std::string respelled = folder.File("clip/../clip/f%04d.png");
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the output named in the line
    std::string is;       // what it is
  };
  // The refused file is named as the output side spells it. The second row names the expanded
  // first frame with its ".." kept, and the last names clip/f0001.png although the map was given
  // as linked.png. The row that saves the scene as o/r0002.png collides with one of the render's
  // own frames, not with an input.
  const std::vector<Case> cases = {
      {{"--map", movie, "--out", movie}, movie, "the map's image"},
      {{"--map", list, "--out", respelled}, folder.File("clip/../clip/f0000.png"),
       "line 1's image of the map's list"},
      {{"--map", list, "--out", folder.File("o/r%04d.png"), "--save-scene", list}, list,
       "the map's list"},
      {{"--map", list, "--out", folder.File("o/r%04d.png"), "--save-scene",
        folder.File("o/r0002.png")},
       folder.File("o/r0002.png"), "the saved scene"},
      {{"--scene", scene, "--out", folder.File("o/r%04d.png"), "--save-scene", scene}, scene,
       "the scene"},
      {{"--map", folder.File("linked.png"), "--out", folder.File("clip/f%04d.png"), "--frames",
        "1-1"},
       Source(1), "the map's image"},
  };
  // Taken before the loop, because the refused runs aim at these very files and must leave their
  // bytes as they were.
  const std::string listBefore = Contents(list), movieBefore = Contents(movie);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << c.refused;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // Checks the start of the line up to the opening bracket; what stands inside the brackets is
    // left open.
    EXPECT_EQ(lines[0].rfind("minihost render: cannot write " + c.refused + ": it is " + c.is +
                                 " (",
                             0),
              0u)
        << lines[0];
  }
  EXPECT_EQ(Contents(list), listBefore);
  EXPECT_EQ(Contents(movie), movieBefore);
  // Several rows send their frames to this folder. That it does not exist shows the refusal came
  // before even the folder was made.
  EXPECT_FALSE(std::filesystem::exists(folder.File("o"))) << "something was written";
}

// A movie cut short, or one whose damage loses frames, declares more frames than it holds:
// the frames it lacks are named, the render fails, and only the frames it holds are written.
TEST_F(RenderCommand, AMovieMissingFramesNamesTheFramesItLacks) {
  // The expected messages below spell this out as "20 frames" and "-19", so they change along with
  // it.
  constexpr int kMovieFrames = 20;
  ProgramResult made = RunMinihost({"footage", "--out", folder.File("long/f%04d.png"), "--size",
                                    "64x48", "--frames", std::to_string(kMovieFrames)});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string movie = folder.File("whole.mkv");
  ASSERT_EQ(RunMinihost({"render", "--map", folder.File("long/f.ifl"), "--out", movie}).exitStatus,
            0);
  const std::string whole = Contents(movie);
  // The last Matroska cluster's header damaged: the reader skips the frames it holds.
  std::string lostCluster = whole;
  const size_t cluster = lostCluster.rfind(std::string("\x1F\x43\xB6\x75", 4));
  ASSERT_NE(cluster, std::string::npos);
  // If the first and last cluster were the same, damaging it would lose every frame, and the case
  // needs some frames to survive.
  ASSERT_NE(cluster, lostCluster.find(std::string("\x1F\x43\xB6\x75", 4))) << "one cluster only";
  // Flips every bit of up to 12 bytes from the cluster's ID onwards, so the ID can no longer be
  // recognised. The second bound stops at the end of the file.
  for (size_t i = cluster; i < cluster + 12 && i < lostCluster.size(); ++i) lostCluster[i] ^= 0xFF;
  struct Case {
    std::string name;
    std::string bytes;
  };
  // Multiplying before dividing keeps the share in whole numbers; 40 / 100 taken first would be 0.
  const Case cases[] = {
      {"cut40", whole.substr(0, whole.size() * 40 / 100)},
      {"cut70", whole.substr(0, whole.size() * 70 / 100)},
      {"lostcluster", lostCluster},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cut = folder.File(c.name + ".mkv");
    std::ofstream(cut, std::ios::binary) << c.bytes;
    const std::string out = c.name;
    ProgramResult run = Render(out, {"--map", cut, "--filter", "none"});
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> err = Lines(run.err);
    // However many frames are missing, the error is a single line.
    ASSERT_EQ(err.size(), 1u) << run.err;
    // The first missing frame: every frame before it is there.
    int held = 0;
    while (held < kMovieFrames && std::filesystem::exists(Output(out, held))) ++held;
    // Some frames must be held and some lost, or the case would not be testing a partly readable
    // movie.
    ASSERT_GT(held, 0);
    ASSERT_LT(held, kMovieFrames);
    // Nothing may appear after the first gap, so the missing frames form one run up to the end.
    for (int n = held; n < kMovieFrames; ++n) EXPECT_FALSE(std::filesystem::exists(Output(out, n)));
    // Frames count from 0, so the first missing number is also the count of frames held: with 8
    // held, frames 0 to 7 exist, the line names frame 8, and the summary gives 8-19.
    EXPECT_EQ(err[0], "minihost render: frame " + std::to_string(held) + " of " + cut +
                          ": missing: the movie declares 20 frames and holds " +
                          std::to_string(held) + " (cut short or damaged)");
    EXPECT_NE(run.out.find("frames not read: " + std::to_string(held) + "-19"), std::string::npos)
        << run.out;
  }
}

// A length from the container's duration is an estimate: a file written normally whose last
// frame lasts a frame longer than the rest declares one frame more than it holds, and is whole.
TEST_F(RenderCommand, AMovieWhoseDurationRoundsUpAFrameIsWhole) {
  const std::string movie = folder.File("late.mkv");
  // N counts from 0, so the last frame moves from 19/30 to 20/30 of a second. With its own 1/30
  // the file ends at 21/30, which at 30 frames a second suggests 21 frames where 20 are stored.
  // The passthrough mode keeps ffmpeg from filling the gap with a repeated frame.
  testing_support::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-frames:v",
                              "20", "-vf", "setpts='if(eq(N,19),PTS+1/(30*TB),PTS)'",
                              "-fps_mode", "passthrough", "-c:v", "ffv1", movie});
  ProgramResult run = Render("late", {"--map", movie, "--filter", "none"});
  // Unlike the cut movies, a shortfall that comes only from the duration must not count as missing
  // frames.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("rendered 20 frames 0-19"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("every frame read"), std::string::npos) << run.out;
}

TEST_F(RenderCommand, BadOptionsExitWithOneLine) {
  // Each row has one thing wrong. The range starting at 2000000000 is well formed and still has to
  // be refused, the quad 5,5,5,9 has equal first and third values, and the last row gives no map
  // or scene at all.
  const std::vector<std::vector<std::string>> cases = {
      {"--map", list, "--frames", "3-1"},
      {"--map", list, "--frames", "-1-2"},
      {"--map", list, "--frames", "2000000000-2000000001"},
      {"--map", list, "--size", "0x10"},
      {"--map", list, "--size", "100000x10"},
      {"--map", list, "--quad", "5,5,5,9"},
      {"--map", list, "--quad", "1,2,3"},
      {"--map", list, "--fields", "sideways"},
      {"--map", list, "--depth", "12"},
      {"--map", list, "--ticks-per-frame", "1"},
      {"--map", list, "--unknown", "1"},
      {"--map", list, "--map-class", "curved"},
      {"--frames", "0-1"},
  };
  for (const auto& args : cases) {
    ProgramResult run = Render("bad", args);
    // The message reads the last two arguments, so every row needs at least two.
    EXPECT_EQ(run.exitStatus, 1) << args[args.size() - 2] << " " << args.back();
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
  // The list has four frames and this name has no number in it, so they would all go to one file.
  ProgramResult noConversion = RunMinihost({"render", "--map", list, "--out", "plain.png"});
  EXPECT_EQ(noConversion.exitStatus, 1);
  EXPECT_EQ(Lines(noConversion.err).size(), 1u) << noConversion.err;
}

TEST(RenderMovie, EveryFrameOfAMovieComesBackExactly) {
  TempDir folder;
  constexpr int kMovieFrames = 3;
  // The expected pixels are computed, not read from a source file. Red is 40 * frame + x with x
  // below 16, so no two frames share a red value and a frame out of order is caught. The largest
  // value, 11 * 15 = 165 in blue, fits in 8 bits.
  auto pixel = [](int frame, int x, int y) -> testing_support::ChannelValues {
    return {static_cast<uint16_t>(40 * frame + x), static_cast<uint16_t>(7 * y),
            static_cast<uint16_t>((x * y) % 256), 0};
  };
  const std::string movie =
      testing_support::WriteMovie(folder.Path() / "clip.avi", 16, 12, kMovieFrames, pixel);
  ProgramResult run = RunMinihost({"render", "--map", movie, "--filter", "none", "--out",
                                   folder.File("out/m%04d.png")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("rendered 3 frames 0-2"), std::string::npos) << run.out;
  for (int n = 0; n < kMovieFrames; ++n) {
    Picture rendered = Read(FrameFile(folder.Path() / "out", "m", n));
    ASSERT_EQ(rendered.width, 16);
    ASSERT_EQ(rendered.height, 12);
    int differing = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Rows are 16 pixels wide with four values each, so x 2 in row 1 starts at (16 + 2) * 4 =
        // 72. The size is asserted above, before it is relied on here.
        const uint16_t* p = &rendered.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
        auto expected = pixel(n, x, y);
        for (int c = 0; c < 3; ++c) {
          // The picture is read back as 16-bit values while the expected ones are 8-bit, so they
          // are widened before the comparison.
          if (p[c] != testing_support::Widen8(expected[c])) ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << n;
  }
}

TEST_F(RenderCommand, SizeQuadAndFramesShapeTheOutput) {
  ProgramResult run = Render("shaped", {"--map", list, "--size", "30x20", "--quad",
                                        "10,5,20,15", "--frames", "1-2", "--fields", "none"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("rendered 2 frames 1-2 at 30x20"), std::string::npos) << run.out;
  // Both ends of the range belong to it, so 1-2 is two frames; 0 and 3 are the neighbours that
  // would appear if either end were off by one.
  EXPECT_FALSE(std::filesystem::exists(Output("shaped", 0)));
  EXPECT_FALSE(std::filesystem::exists(Output("shaped", 3)));
  Picture frame = Read(Output("shaped", 1));
  ASSERT_EQ(frame.width, 30);
  ASSERT_EQ(frame.height, 20);
  // Outside the quad: opaque black.
  const uint16_t* corner = &frame.pixels[0];
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[1], 0);
  EXPECT_EQ(corner[2], 0);
  // Alpha is at the full 16-bit value: the area around the quad is solid black, not transparent.
  EXPECT_EQ(corner[3], 65535);
}

}  // namespace

// --field-order auto (render, scene new) and the warning render prints when the texture's field
// order disagrees with its footage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/interlaced_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ClipWeave;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A file that cannot be opened gives an empty vector, and two of those compare equal. The tests
// therefore assert that both renders exited with 0 before they compare bytes.
std::vector<char> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of standard error that are warnings.
std::vector<std::string> Warnings(const ProgramResult& run) {
  // A line counts when it holds the text at any position, since the program puts its own name and
  // the command before it. Other lines of standard error are left out, so a test can demand no
  // warnings without demanding silence.
  std::vector<std::string> warnings;
  for (const std::string& line : Lines(run.err)) {
    if (Contains(line, "warning:")) warnings.push_back(line);
  }
  return warnings;
}

// gtest builds a new fixture object for each test, so tests share no clips, scenes or rendered
// frames. Within one test the outputs must be kept apart by name.
class FieldOrderAuto : public testing::Test {
 protected:
  // The result is what the tests give to --map. A test that writes more than one clip must pass a
  // different name for each. The clip's eight frames make seven neighbouring pairs, the 7 in the
  // expected messages.
  std::string Clip(ClipWeave weave, const std::string& name = "clip") {
    return testing_support::WriteInterlacedClip(dir.Path() / name, {48, 36, 8, 8}, weave);
  }
  // Renders frames 0 and 1 to f0000.png and f0001.png in the folder named by out. The filter is
  // off and everything but the order is fixed, so two renders of one clip can be compared byte for
  // byte. Each call in a test needs its own out, or it would write over the frames to compare
  // with.
  ProgramResult Render(const std::string& clip, const std::string& order, const std::string& out) {
    return RunMinihost({"render", "--map", clip, "--field-order", order, "--filter", "none",
                        "--frames", "0-1", "--out", dir.File(out + "/f%04d.png")});
  }

  TempDir dir;
};

// The automatic render is compared with one given the order explicitly: the detected order must
// lead to the same files as --field-order odd, not just to the right message.
TEST_F(FieldOrderAuto, RenderTakesTheDetectedOrderAndSaysWhy) {
  const std::string clip = Clip(ClipWeave::kOddFirst);
  ProgramResult automatic = Render(clip, "auto", "auto");
  ASSERT_EQ(automatic.exitStatus, 0) << automatic.err;
  EXPECT_TRUE(Contains(automatic.out, "field order auto: odd, detected in the frames of " + clip))
      << automatic.out;
  EXPECT_TRUE(Warnings(automatic).empty()) << automatic.err;
  ProgramResult odd = Render(clip, "odd", "odd");
  ASSERT_EQ(odd.exitStatus, 0) << odd.err;
  for (const char* frame : {"/f0000.png", "/f0001.png"}) {
    EXPECT_EQ(Bytes(dir.File(std::string("auto") + frame)), Bytes(dir.File(std::string("odd") + frame)))
        << frame;
  }
}

TEST_F(FieldOrderAuto, TheFramesComeBeforeTheLabel) {
  // Declared top first, recorded bottom first: auto follows the pixels, names both, renders as
  // --field-order odd does and warns of nothing.
  const std::string movie = testing_support::WriteInterlacedMovie(
      dir.File("lie.mkv"), {48, 36, 8, 8}, ClipWeave::kOddFirst, "tt");
  ProgramResult run = Render(movie, "auto", "auto");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // All seven frame pairs speak for odd and none for even, which outweighs the even the file
  // declares.
  EXPECT_TRUE(Contains(run.out, "field order auto: odd, as its frames show (the file declares even; " +
                                    movie + ": even 0, odd 7"))
      << run.out;
  EXPECT_TRUE(Warnings(run).empty()) << run.err;
  ProgramResult odd = Render(movie, "odd", "odd");
  ASSERT_EQ(odd.exitStatus, 0) << odd.err;
  // An explicit order that agrees with the frames gives no warning, although it contradicts the
  // file's label.
  EXPECT_TRUE(Warnings(odd).empty()) << odd.err;
  for (const char* frame : {"/f0000.png", "/f0001.png"}) {
    EXPECT_EQ(Bytes(dir.File(std::string("auto") + frame)), Bytes(dir.File(std::string("odd") + frame)))
        << frame;
  }
  // Against the pixels the warning names the label and the frames, and the order to give.
  ProgramResult even = Render(movie, "even", "even");
  // A disagreement is a warning and not an error, so the render still exits with 0.
  ASSERT_EQ(even.exitStatus, 0) << even.err;
  std::vector<std::string> warnings = Warnings(even);
  // This has to be an ASSERT, because the checks below index the first warning.
  ASSERT_EQ(warnings.size(), 1u) << even.err;
  EXPECT_TRUE(Contains(warnings[0], "its frames show odd")) << warnings[0];
  EXPECT_TRUE(Contains(warnings[0], "--field-order odd")) << warnings[0];
}

TEST_F(FieldOrderAuto, EveryCommandThatOpensAMapPrintsTheChoiceAndTheWarning) {
  const std::string clip = Clip(ClipWeave::kOddFirst);
  const std::string scene = dir.File("s.kscn");
  // No order is given, so the scene holds the default, even, which disagrees with the odd-first
  // clip. The edit case below opens this scene and needs that disagreement.
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", clip, "--out", scene}).exitStatus, 0);
  // The name is the command as its warning prints it. The order is not passed to the program; it
  // selects which expectations apply, and "even" stands for cases that leave the option out.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* order;  // what the map holds as the command leaves it
  } cases[] = {
      {"render", {"render", "--map", clip, "--field-order", "auto", "--frames", "0", "--out",
                  dir.File("r/f%04d.png")}, "auto"},
      {"scene new", {"scene", "new", "--map", clip, "--field-order", "auto", "--out",
                     dir.File("a.kscn")}, "auto"},
      {"viewport", {"viewport", "--map", clip, "--field-order", "auto", "--time", "0", "--out",
                    dir.File("v.png")}, "auto"},
      {"render", {"render", "--map", clip, "--frames", "0", "--out", dir.File("w/f%04d.png")},
       "even"},
      {"scene new", {"scene", "new", "--map", clip, "--out", dir.File("b.kscn")}, "even"},
      {"viewport", {"viewport", "--map", clip, "--time", "0", "--out", dir.File("w.png")}, "even"},
      {"edit", {"edit", "--scene", scene}, "even"},
  };
  for (const auto& c : cases) {
    ProgramResult run = RunMinihost(c.args);
    // The trace adds the command and its whole output to any failure in this pass, as several
    // cases share the same name.
    SCOPED_TRACE(std::string(c.name) + " " + c.order + ": " + run.out + run.err);
    ASSERT_EQ(run.exitStatus, 0);
    const std::vector<std::string> warnings = Warnings(run);
    if (std::string(c.order) == "auto") {
      EXPECT_TRUE(Contains(run.out, "field order auto: odd, detected in the frames of " + clip));
      EXPECT_TRUE(warnings.empty());
    } else {
      // Exactly one warning is allowed, so a command that opens the map more than once must not
      // repeat it.
      ASSERT_EQ(warnings.size(), 1u);
      // The whole line is compared, counts included: even 0, odd 7, progressive 0 and no evidence
      // 0 add up to the 7 frame pairs.
      EXPECT_EQ(warnings[0], "minihost " + std::string(c.name) + ": warning: " + clip +
                                 ": the texture's field order is even, but its frames show odd "
                                 "(even 0, odd 7, progressive 0, no evidence 0 of 7 frame pairs, "
                                 "confidence 1.00); give --field-order odd to change it");
    }
  }
}

TEST_F(FieldOrderAuto, ListingAndCheckingFramesStudyNothing) {
  // A clip whose order cannot be told: auto would refuse it, and a warning would need a study.
  const std::string clip = Clip(ClipWeave::kStill);
  // Both modes run with both orders: "auto" would need a study to choose, and "odd" would need one
  // to decide whether to warn.
  for (const char* mode : {"--list-frames", "--check-complete"}) {
    for (const char* order : {"auto", "odd"}) {
      ProgramResult run = RunMinihost({"render", "--map", clip, "--field-order", order, mode,
                                       "--frames", "0-1", "--out", dir.File("l/f%04d.png")});
      SCOPED_TRACE(std::string(mode) + " " + order + ": " + run.out + run.err);
      // The text searched for has a space, so a mention of the option --field-order, with its
      // hyphen, would not count as a match.
      EXPECT_FALSE(Contains(run.out + run.err, "field order"));
      EXPECT_TRUE(Warnings(run).empty());
      // The last frame's name must appear, so a run that stopped before its listing or check
      // cannot pass merely by being silent.
      EXPECT_TRUE(Contains(run.out + run.err, "f0001.png"));
    }
  }
}

// A still clip shows no motion between its fields, so its pixels give no order, and the file
// declares none either. Auto then stops with exit status 1 instead of falling back to a default.
TEST_F(FieldOrderAuto, FootageWithoutAClearOrderIsAnErrorNamingTheChoice) {
  const std::string clip = Clip(ClipWeave::kStill);
  ProgramResult run = Render(clip, "auto", "out");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(Contains(run.err, "--field-order auto: " + clip + " declares no field order"))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "choose --field-order even or --field-order odd")) << run.err;
  // The refusal has to come before the first frame is written.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/f0000.png")));
}

// Progressive footage has no field order to find, yet unlike the still clip it is not an error:
// the frames give a clear answer, and auto settles on even.
TEST_F(FieldOrderAuto, ProgressiveFootageTakesEven) {
  ProgramResult run = Render(Clip(ClipWeave::kProgressive), "auto", "out");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The message is checked in two parts because the clip's path stands between them.
  EXPECT_TRUE(Contains(run.out, "field order auto: even: the frames of")) << run.out;
  EXPECT_TRUE(Contains(run.out, "show progressive footage")) << run.out;
}

TEST_F(FieldOrderAuto, SceneNewStoresTheChosenOrder) {
  const std::string clip = Clip(ClipWeave::kOddFirst);
  const std::string scene = dir.File("s.kscn");
  ProgramResult made = RunMinihost({"scene", "new", "--map", clip, "--field-order", "auto", "--out", scene});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_TRUE(Contains(made.out, "field order auto: odd")) << made.out;
  // The texture stores the field order only when it is odd (chunk 20501).
  EXPECT_TRUE(Contains(RunMinihost({"scene", "dump", scene}).out, "20501 size")) ;
  // The order is not given again, so the render has only the one stored in the scene. Had the
  // scene kept the default, even, this odd-first clip would bring a warning.
  ProgramResult rendered = RunMinihost(
      {"render", "--scene", scene, "--frames", "0", "--out", dir.File("r/f%04d.png")});
  ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
  EXPECT_TRUE(Warnings(rendered).empty()) << rendered.err;
}

TEST_F(FieldOrderAuto, ARenderAgainstTheFootageWarnsOnceAndRendersAsAsked) {
  const std::string clip = Clip(ClipWeave::kOddFirst);
  ProgramResult run = Render(clip, "even", "out");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> warnings = Warnings(run);
  ASSERT_EQ(warnings.size(), 1u) << run.err;
  // rfind with position 0 can match only at the very start, so a result of 0 means that the
  // warning begins with this text.
  EXPECT_EQ(warnings[0].rfind("minihost render: warning: " + clip +
                                  ": the texture's field order is even, but its frames show odd",
                              0),
            0u)
      << warnings[0];
  EXPECT_TRUE(Contains(warnings[0], "give --field-order odd to change it")) << warnings[0];
  // Frame 1 is the last of the range 0-1, so its file shows that the render went on to the end
  // despite the warning.
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/f0001.png")));
}

// The mirror of the tests above: the footage is even first and the order is odd. It is stored in
// the scene and not given to render, so the warning must come from what the texture holds.
TEST_F(FieldOrderAuto, ASceneAgainstTheFootageWarns) {
  const std::string clip = Clip(ClipWeave::kEvenFirst);
  const std::string scene = dir.File("s.kscn");
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", clip, "--field-order", "odd", "--out", scene})
                .exitStatus,
            0);
  ProgramResult run =
      RunMinihost({"render", "--scene", scene, "--frames", "0", "--out", dir.File("r/f%04d.png")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> warnings = Warnings(run);
  ASSERT_EQ(warnings.size(), 1u) << run.err;
  EXPECT_TRUE(Contains(warnings[0], "field order is odd, but its frames show even")) << warnings[0];
}

// The first two cases agree with their footage. The other two have footage that shows no order, so
// there is nothing for "odd" to disagree with; the still clip, an error under auto, renders
// normally once an order is given.
TEST_F(FieldOrderAuto, NoWarningWhereNothingDisagrees) {
  const struct {
    ClipWeave weave;
    const char* order;
  } cases[] = {{ClipWeave::kEvenFirst, "even"},
               {ClipWeave::kOddFirst, "odd"},
               {ClipWeave::kProgressive, "odd"},
               {ClipWeave::kStill, "odd"}};
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives each pass its own clip and output folders, c0 and c0out, then c1 and
    // c1out, so no pass reads or overwrites the files of another.
    const std::string name = "c" + std::to_string(n++);
    ProgramResult run = Render(Clip(c.weave, name), c.order, name + "out");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(Warnings(run).empty()) << c.order << ": " << run.err;
  }
}

TEST_F(FieldOrderAuto, ATaskToldNotToWarnRendersTheSameFramesSilently) {
  // A farm task is told the order its submission chose and warned about: it renders exactly what
  // the warned render does, and says nothing of the footage's order.
  const std::string clip = Clip(ClipWeave::kOddFirst);
  ProgramResult warned = Render(clip, "even", "warned");
  ASSERT_EQ(warned.exitStatus, 0) << warned.err;
  // The first render must really have warned; otherwise the silence of the second would prove
  // nothing about the option.
  ASSERT_EQ(Warnings(warned).size(), 1u) << warned.err;
  // The arguments repeat those of Render, with only --no-field-order-warning added and another
  // output folder, so any difference in the frames would come from that option.
  ProgramResult quiet =
      RunMinihost({"render", "--map", clip, "--field-order", "even", "--filter", "none",
                   "--frames", "0-1", "--no-field-order-warning", "--out",
                   dir.File("quiet/f%04d.png")});
  ASSERT_EQ(quiet.exitStatus, 0) << quiet.err;
  EXPECT_TRUE(Warnings(quiet).empty()) << quiet.err;
  // Standard output is checked too, since the auto message about the chosen order is printed there
  // and not among the warnings.
  EXPECT_FALSE(Contains(quiet.out, "field order")) << quiet.out;
  for (const char* frame : {"/f0000.png", "/f0001.png"}) {
    EXPECT_EQ(Bytes(dir.File(std::string("warned") + frame)),
              Bytes(dir.File(std::string("quiet") + frame)))
        << frame;
  }
}

}  // namespace

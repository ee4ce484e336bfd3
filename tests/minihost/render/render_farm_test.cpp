// The render options a farm task uses: a part of the range, frames already complete left alone,
// the range's files listed, and the whole range checked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

// Runs the minihost program as a separate process and judges it by its exit status, its printed
// text and the files it leaves on disk. The fixture first makes a short clip and renders it in one
// go into the folder "whole"; most tests then render the clip again under other options and
// compare the result with that reference byte for byte. Tests run the program one call at a time
// through the fixture's helpers, except where several copies must run at once: there Start
// launches each without waiting and Wait collects its exit status.
extern char** environ;

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// The messages and part numbers the tests expect, such as "0-4", "2 of 5 frames" and "5/5", are
// written out for five frames and must change along with this.
constexpr int kFrames = 5;

// A file that cannot be opened reads as an empty string, so equal contents alone do not prove that
// the files exist.
std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A changed inode shows that a file was replaced even when the new one holds the same bytes, which
// comparing contents would miss. 0 stands for a file that cannot be examined.
ino_t Inode(const std::string& file) {
  // The struct keyword is needed because a function named stat hides the type of that name.
  struct stat facts{};
  return stat(file.c_str(), &facts) == 0 ? facts.st_ino : 0;
}

// GoogleTest builds a new fixture for each test, so each has its own folder and may damage "whole"
// without affecting the others.
class RenderFarm : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test compares against a reference
  // that was not made.
  void SetUp() override {
    // Render reads clip/f.ifl, which has to come from this run, as nothing else writes into clip.
    ProgramResult made = RunMinihost({"footage", "--out", folder.File("clip/f%04d.png"), "--size",
                                      "48x36", "--frames", std::to_string(kFrames)});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    ProgramResult whole = Render("whole", {});
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  }

  // The exit status is handed back unchecked, because some tests expect the program to fail.
  ProgramResult Render(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "--map", folder.File("clip/f.ifl"), "--filter",
                                     "none", "--out", folder.File(out + "/r%04d.png")};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunMinihost(args);
  }

  // The name must follow the pattern Render passes to --out: frame 2 is r0002.png.
  std::string Output(const std::string& out, int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "r%04d.png", n);
    return (folder.Path() / out / name).string();
  }

  // Walks the frame numbers upwards, so the names come back in frame order. It looks only at
  // existence: a file cut short counts as present.
  std::vector<std::string> Present(const std::string& out) const {
    std::vector<std::string> names;
    for (int n = 0; n < kFrames; ++n) {
      if (std::filesystem::exists(Output(out, n))) names.push_back(Output(out, n));
    }
    return names;
  }

  TempDir folder;
};

// With five frames, seven parts leave at least two parts empty, which exercises the "nothing to
// render" answer; three parts cover the ordinary split.
TEST_F(RenderFarm, PartsRenderOnlyTheirFramesAndTogetherEqualOneRender) {
  for (int parts : {3, 7}) {
    const std::string out = "parts" + std::to_string(parts);
    std::vector<std::string> seen;
    // The parts run one after another, so whatever appears between two calls of Present was
    // written by the part just run.
    for (int k = 0; k < parts; ++k) {
      const std::string chunk = std::to_string(k) + "/" + std::to_string(parts);
      ProgramResult listed = Render(out, {"--chunk", chunk, "--list-frames"});
      ASSERT_EQ(listed.exitStatus, 0) << listed.err;
      ProgramResult run = Render(out, {"--chunk", chunk});
      ASSERT_EQ(run.exitStatus, 0) << chunk << ": " << run.err;
      std::vector<std::string> before = seen;
      seen = Present(out);
      // The part wrote exactly the files it listed.
      std::vector<std::string> added;
      for (const std::string& name : seen) {
        if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
      }
      // Order counts, so the listing must name the files in ascending frame order. Overlapping
      // parts fail here too: a frame that an earlier part wrote is not in added, yet the later
      // part would list it.
      EXPECT_EQ(added, Lines(listed.out)) << chunk;
      if (added.empty()) {
        EXPECT_NE(run.out.find("nothing to render"), std::string::npos) << run.out;
      }
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kFrames)) << parts << " parts";
    for (int n = 0; n < kFrames; ++n) {
      EXPECT_EQ(Contents(Output(out, n)), Contents(Output("whole", n))) << out << " frame " << n;
    }
  }
}

TEST_F(RenderFarm, SkipExistingRendersOnlyMissingOrIncompleteFrames) {
  // Frame 1 will be cut short and frame 2 removed, which leaves frames 0, 3 and 4 complete.
  const std::string truncated = Contents(Output("whole", 1)).substr(0, 100);
  std::filesystem::copy(folder.Path() / "whole", folder.Path() / "again",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(Output("again", 2));
  // The stream is a temporary, closed at the end of the statement, so the short file is on disk
  // before the program runs.
  std::ofstream(Output("again", 1), std::ios::binary | std::ios::trunc) << truncated;
  // Taken after the copy, which gives the files new inodes, and before the render that must leave
  // them alone.
  const ino_t kept0 = Inode(Output("again", 0)), kept4 = Inode(Output("again", 4));

  ProgramResult run = Render("again", {"--skip-existing"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("rendered 2 frames of 0-4 at"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("left 3 frames alone"), std::string::npos) << run.out;
  EXPECT_EQ(Inode(Output("again", 0)), kept0);
  EXPECT_EQ(Inode(Output("again", 4)), kept4);
  for (int n = 0; n < kFrames; ++n) {
    EXPECT_EQ(Contents(Output("again", n)), Contents(Output("whole", n))) << "frame " << n;
  }
}

TEST_F(RenderFarm, CheckCompleteNamesEveryMissingOrUnreadableFrame) {
  ProgramResult complete = Render("whole", {"--check-complete"});
  EXPECT_EQ(complete.exitStatus, 0) << complete.out;
  EXPECT_NE(complete.out.find("every frame of 0-4 is complete"), std::string::npos)
      << complete.out;

  std::filesystem::remove(Output("whole", 3));
  const std::string truncated = Contents(Output("whole", 0)).substr(0, 200);
  std::ofstream(Output("whole", 0), std::ios::binary | std::ios::trunc) << truncated;
  ProgramResult broken = Render("whole", {"--check-complete"});
  EXPECT_EQ(broken.exitStatus, 1);
  const std::vector<std::string> lines = Lines(broken.out);
  // One line for each of the two bad frames in frame order, then the summary. The check is fatal
  // because the lines are indexed below.
  ASSERT_EQ(lines.size(), 3u) << broken.out;
  // The file is named once, at the start of the reason.
  EXPECT_EQ(lines[0].rfind("frame 0 unreadable: " + Output("whole", 0) + ": ", 0), 0u) << lines[0];
  // "frame 0 unreadable: " is 20 characters long, so the file's name starts at 20; a search from
  // 30 passes over it and could find only a second mention.
  EXPECT_EQ(lines[0].find(Output("whole", 0), 30), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "frame 3 missing: " + Output("whole", 3));
  EXPECT_EQ(lines[2], "2 of 5 frames of 0-4 missing or unreadable");
  EXPECT_TRUE(broken.err.empty()) << broken.err;
}

// --skip-existing and --check-complete judge a frame alike: a file cut short after its header
// is rendered again by the one and reported by the other, in every format.
TEST_F(RenderFarm, SkipExistingAndCheckCompleteAgreeOnAFrameCutShort) {
  for (const char* extension : {"png", "tif", "exr", "jpg", "dpx"}) {
    SCOPED_TRACE(extension);
    const std::string out = std::string("cut_") + extension;
    const std::string pattern = folder.File(out + "/r%04d." + extension);
    // The fixture's Render always writes .png files, so this one takes the pattern with the
    // extension under test.
    auto render = [&](std::vector<std::string> extra) {
      std::vector<std::string> args = {"render", "--map", folder.File("clip/f.ifl"), "--filter",
                                       "none", "--out", pattern};
      args.insert(args.end(), extra.begin(), extra.end());
      return RunMinihost(args);
    };
    ProgramResult made = render({});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const std::string frame = folder.File(out + "/r0001." + extension);
    // Must be read before the file is opened for truncation, which empties it.
    const std::string whole = Contents(frame);
    // Most of the file: the header and the first rows stay, the last rows are gone.
    std::ofstream(frame, std::ios::binary | std::ios::trunc)
        << whole.substr(0, whole.size() * 3 / 4);

    // The check has to come before --skip-existing, which repairs the frame.
    ProgramResult checked = render({"--check-complete"});
    EXPECT_EQ(checked.exitStatus, 1) << checked.out;
    EXPECT_NE(checked.out.find("frame 1 unreadable"), std::string::npos) << checked.out;
    ProgramResult again = render({"--skip-existing"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_NE(again.out.find("left 4 frames alone"), std::string::npos) << again.out;
    // Rendered again whole (TIFF and EXR files carry the time they were written).
    EXPECT_EQ(Contents(frame).size(), whole.size());
    EXPECT_EQ(render({"--check-complete"}).exitStatus, 0);
  }
}

// Starts program (found on the PATH) with args, its output and errors to errFile.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
  // argv points into the strings of args, which outlive the spawn call. The list must end with a
  // null pointer.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is dropped; only standard error reaches errFile.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno. It does not wait for the
  // program, which lets callers run several at once.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Returns -1 when waiting fails or a signal ended the process, so neither can pass for exit status
// 0.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Farm tasks in process-id namespaces of their own (containers) have the same process id.
// Three of them render their parts into one folder at once: every frame is there and is its
// own frame, and no temporary file is left.
TEST_F(RenderFarm, TasksWithTheSameProcessIdShareAFolderSafely) {
  const std::string err = folder.File("probe.err");
  // Tries out whether a namespace can be made here. --fork is needed because the new namespace
  // holds only children of unshare; the first of them gets process id 1, so every task below sees
  // itself as 1.
  const pid_t probe = Start({"unshare", "--pid", "--fork", "true"}, err);
  if (probe < 0 || Wait(probe) != 0) GTEST_SKIP() << "no process-id namespaces here (root only)";
  constexpr int kParts = 3;
  constexpr int kBigFrames = 24;
  ProgramResult made = RunMinihost({"footage", "--out", folder.File("big/f%04d.png"), "--size",
                                    "320x240", "--frames", std::to_string(kBigFrames)});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  auto render = [&](const std::string& out) {
    return std::vector<std::string>{"render", "--map", folder.File("big/f.ifl"), "--filter",
                                    "none", "--threads", "2", "--out",
                                    folder.File(out + "/r%04d.png")};
  };
  ProgramResult reference = RunMinihost(render("reference"));
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  // Each round needs a new folder: in one already filled, --skip-existing would leave nothing to
  // render.
  for (int round = 0; round < 3; ++round) {
    const std::string out = "shared" + std::to_string(round);
    std::vector<pid_t> tasks;
    for (int k = 0; k < kParts; ++k) {
      std::vector<std::string> args = {"unshare", "--pid", "--fork", MINIHOST_PROGRAM};
      std::vector<std::string> rest = render(out);
      args.insert(args.end(), rest.begin(), rest.end());
      for (const char* extra : {"--chunk", "", "--skip-existing"}) args.push_back(extra);
      // Fills the slot after --chunk, the last argument but one; for k = 1 it becomes "1/3".
      args[args.size() - 2] = std::to_string(k) + "/" + std::to_string(kParts);
      // Each task has its own error file, since Start truncates the file it opens.
      tasks.push_back(Start(args, folder.File(out + "-" + std::to_string(k) + ".err")));
    }
    // Waiting begins only after all the tasks have started, so that they can overlap.
    for (int k = 0; k < kParts; ++k) {
      // A task that did not start has the id -1, which waitpid would take to mean any child.
      ASSERT_GT(tasks[k], 0);
      EXPECT_EQ(Wait(tasks[k]), 0) << Contents(folder.File(out + "-" + std::to_string(k) + ".err"));
    }
    for (int n = 0; n < kBigFrames; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/r%04d.png", n);
      EXPECT_EQ(Contents(folder.File(out + name)),
                Contents(folder.File("reference" + std::string(name))))
          << out << name;
    }
    // A temporary file is recognised by the leading dot of its name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / out)) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
    }
  }
}

// Frame numbers of any width the pattern holds give every frame its own file, in a render and
// in footage, and the farm's checks see them all.
TEST_F(RenderFarm, WideFrameNumbersGiveEveryFrameItsOwnFile) {
  for (int width : {63, 64, 100}) {
    SCOPED_TRACE(width);
    const std::string conversion = "%0" + std::to_string(width) + "d";
    const std::string wide = "wide" + std::to_string(width);
    ProgramResult footage = RunMinihost({"footage", "--out",
                                         folder.File(wide + "/f" + conversion + ".png"),
                                         "--size", "16x12", "--frames", "12"});
    ASSERT_EQ(footage.exitStatus, 0) << footage.err;
    const std::vector<std::string> render = {
        "render", "--map", folder.File(wide + "/f.ifl"), "--out",
        folder.File(wide + "/r" + conversion + ".png")};
    ProgramResult rendered = RunMinihost(render);
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
    for (const char* prefix : {"f", "r"}) {
      // Frames 0 to 11 include two-digit numbers, so the padding varies: at width 63, frame 11 has
      // 61 zeros before its digits.
      for (int n = 0; n < 12; ++n) {
        const std::string digits = std::to_string(n);
        const std::string file = folder.File(wide + "/" + prefix +
                                             std::string(width - digits.size(), '0') + digits +
                                             ".png");
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
      }
    }
    std::vector<std::string> check = render;
    check.push_back("--check-complete");
    ProgramResult checked = RunMinihost(check);
    EXPECT_EQ(checked.exitStatus, 0) << checked.out;
    EXPECT_NE(checked.out.find("(12 files)"), std::string::npos) << checked.out;
  }
}

TEST_F(RenderFarm, AWrongPartIsRefused) {
  // Parts count from 0, so 5/5 is one past the last; the others lack a count, are negative, or
  // divide the range into no parts.
  for (const char* chunk : {"5/5", "1", "-1/2", "0/0"}) {
    ProgramResult run = Render("refused", {"--chunk", chunk});
    EXPECT_EQ(run.exitStatus, 1) << chunk;
    EXPECT_NE(run.err.find("--chunk takes K/N"), std::string::npos) << run.err;
  }
}

}  // namespace

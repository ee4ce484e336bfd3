// Every command's output files appear complete or not at all: on a disk that fills up, on a
// read-only disk and when the render is stopped by a signal. The disks are small tmpfs mounts of
// the test's own.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program; StartMinihost passes it on so that the child gets
// the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::SmallDisk;
using testing_support::TempDir;

// Room for some frames but not for a hundred: an uncompressed 8-bit RGB frame of 160x120 takes
// 57,600 bytes, so four fit. For smaller files, tmpfs hands out whole pages; with 4 KiB pages
// there are 64 of them, fewer than 100 non-empty frames need.
constexpr size_t kDiskBytes = 256 * 1024;
// The test fills the disk under this name and CheckLeftovers skips it, so both must use the same
// constant.
constexpr const char* kFiller = "filler";

// Footage and a scene made from it, in an ordinary temporary folder.
class Sources {
 public:
  // Failures are recorded with EXPECT because a constructor cannot use ASSERT. The footage must
  // come first, since the scene is made from its first frame.
  Sources() {
    ProgramResult footage =
        RunMinihost({"footage", "--out", dir.File("f%02d.png"), "--size", "160x120",
                     "--frames", "2"});
    EXPECT_EQ(footage.exitStatus, 0) << footage.err;
    ProgramResult scene = RunMinihost({"scene", "new", "--map", Image(), "--out", Scene()});
    EXPECT_EQ(scene.exitStatus, 0) << scene.err;
  }
  std::string Image() const { return dir.File("f00.png"); }
  std::string Scene() const { return dir.File("s.kscn"); }

 private:
  // Image and Scene hand out paths into this folder, so a Sources object has to live as long as
  // the runs that read them.
  TempDir dir;
};

// The comparison is case-sensitive and includes the dot. Movies and scenes are not in the list, so
// CheckLeftovers reports them as files that should not be there.
bool IsImageName(const fs::path& file) {
  static const std::vector<std::string> kImages = {".png", ".jpg", ".tif", ".exr", ".dpx",
                                                   ".tga"};
  return std::find(kImages.begin(), kImages.end(), file.extension().string()) != kImages.end();
}

// Reads the whole image; false when it cannot be opened or its pixels cannot be read.
bool ReadsCompletely(const fs::path& file) {
  // Opening may need no more than the header, so a file cut short can still open; reading all the
  // pixels is what finds the cut.
  auto in = OIIO::ImageInput::open(file.string());
  if (!in) return false;
  const OIIO::ImageSpec& spec = in->spec();
  // The cast comes first so that the whole product is computed in size_t. There is one float for
  // each channel of each pixel, matching the FLOAT type asked of read_image.
  std::vector<float> pixels(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
  return in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, pixels.data());
}

// What a failed command left on the disk: no temporary file, no file of the name it failed on,
// and every image there complete. Answers the number of complete images.
int CheckLeftovers(const SmallDisk& disk, const std::string& failedFile) {
  int complete = 0;
  for (const auto& entry : fs::directory_iterator(disk.Path())) {
    const fs::path file = entry.path();
    const std::string name = file.filename().string();
    if (name == kFiller) continue;
    EXPECT_NE(name[0], '.') << "a temporary file is left: " << file;
    // When FailedFile could not parse the error line, failedFile is empty and this check matches
    // nothing; the parse failure has been recorded already.
    EXPECT_NE(file.string(), failedFile) << "the file the command failed on is there";
    if (IsImageName(file)) {
      EXPECT_TRUE(ReadsCompletely(file)) << file << " is not complete";
      ++complete;
    } else if (name[0] != '.') {
      // A name starting with '.' was reported by the first check, so the condition above keeps it
      // from being reported twice.
      ADD_FAILURE() << "a file the command failed to write is left: " << file;
    }
  }
  return complete;
}

// The arguments are a function because the disk's path is not known until the test has mounted a
// disk for that case.
struct FailureCase {
  const char* label;
  // The command's arguments given the sources and the disk's folder.
  std::function<std::vector<std::string>(const Sources&, const SmallDisk&)> args;
  // The disk is filled before the command runs: its first write fails.
  bool fillFirst;
  // The command writes many frames: at least one of them fits and stays complete.
  bool framesFitFirst;
};

// One source image is rendered for 100 frames, which is what makes the output outgrow the disk.
std::vector<std::string> Render(const Sources& sources, const std::string& out) {
  return {"render", "--map", sources.Image(), "--size", "160x120", "--frames", "0-99",
          "--out", out};
}

// The full-disk test and the read-only test share this table; the read-only test uses just the
// label and the arguments.
std::vector<FailureCase> FailureCases() {
  std::vector<FailureCase> cases;
  for (const char* extension : {"png", "jpg", "tif", "exr", "dpx", "tga"}) {
    std::string pattern = std::string("r%04d.") + extension;
    // The lambda runs after this loop has ended, so it captures the pattern by value. The label
    // can stay a bare pointer because it points to a string literal.
    cases.push_back({extension,
                     [pattern](const Sources& s, const SmallDisk& d) {
                       return Render(s, d.File(pattern));
                     },
                     false, true});
  }
  // A movie is one file: it is complete or not there at all.
  for (const char* extension : {"mkv", "mov"}) {
    std::string name = std::string("r.") + extension;
    // No frame can be left behind here: CheckLeftovers reports a movie file of any length, so
    // framesFitFirst is false.
    cases.push_back({extension,
                     [name](const Sources& s, const SmallDisk& d) {
                       return Render(s, d.File(name));
                     },
                     false, false});
  }
  for (const char* extension : {"png", "jpg", "dpx"}) {
    std::string pattern = std::string("f%04d.") + extension;
    cases.push_back({"footage",
                     [pattern](const Sources&, const SmallDisk& d) {
                       return std::vector<std::string>{"footage", "--out", d.File(pattern),
                                                       "--size", "160x120", "--frames", "100"};
                     },
                     false, true});
  }
  // Two small frames could fit on an empty disk, so this case fills it first and requires no
  // finished frame.
  cases.push_back({"footage on a full disk",
                   [](const Sources&, const SmallDisk& d) {
                     return std::vector<std::string>{"footage", "--out", d.File("f%04d.png"),
                                                     "--size", "160x120", "--frames", "2"};
                   },
                   true, false});
  for (const char* extension : {"png", "tif", "jpg"}) {
    std::string name = std::string("m.") + extension;
    cases.push_back({"montage",
                     [name](const Sources& s, const SmallDisk& d) {
                       return std::vector<std::string>{"montage", "--out", d.File(name),
                                                       s.Image(), s.Image()};
                     },
                     true, false});
  }
  cases.push_back({"viewport",
                   [](const Sources& s, const SmallDisk& d) {
                     return std::vector<std::string>{"viewport", "--map", s.Image(), "--time",
                                                     "0", "--out", d.File("v.png")};
                   },
                   true, false});
  cases.push_back({"scene new",
                   [](const Sources& s, const SmallDisk& d) {
                     return std::vector<std::string>{"scene", "new", "--map", s.Image(), "--out",
                                                     d.File("s.kscn")};
                   },
                   true, false});
  cases.push_back({"edit --save",
                   [](const Sources& s, const SmallDisk& d) {
                     return std::vector<std::string>{"edit", "--scene", s.Scene(), "--save",
                                                     d.File("e.kscn")};
                   },
                   true, false});
  // This command has two kinds of output. With the disk full beforehand either may be the first to
  // fail, so the test takes the file's name from the error line instead of expecting a fixed one.
  cases.push_back({"render --save-scene",
                   [](const Sources& s, const SmallDisk& d) {
                     auto args = Render(s, d.File("r%04d.png"));
                     args.push_back("--save-scene");
                     args.push_back(d.File("r.kscn"));
                     return args;
                   },
                   true, false});
  return cases;
}

// The one line of the failure: "minihost COMMAND: cannot write FILE: REASON". Answers FILE.
std::string FailedFile(const ProgramResult& run, const SmallDisk& disk,
                       const std::string& reason) {
  // The checks here do not stop the function, so the guards below return an empty name where the
  // text cannot be taken apart.
  std::vector<std::string> lines = Lines(run.err);
  EXPECT_EQ(lines.size(), 1u) << run.err;
  if (lines.empty()) return "";
  const std::string& line = lines.back();
  const std::string prefix = "cannot write " + disk.Path().string() + "/";
  const size_t at = line.find(prefix);
  EXPECT_NE(at, std::string::npos) << line;
  EXPECT_EQ(line.rfind("minihost ", 0), 0u) << line;
  const std::string ending = ": " + reason;
  // The size is compared first because the start position for compare would wrap around on a line
  // shorter than the ending.
  EXPECT_TRUE(line.size() > ending.size() &&
              line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
      << line;
  if (at == std::string::npos || line.size() < ending.size()) return "";
  // Only "cannot write " is skipped, not the disk's path. From "minihost render: cannot write
  // /d/r0003.png: no space left on device" the result is "/d/r0003.png", once the ending ": no
  // space left on device" is taken off the length.
  const size_t start = at + std::string("cannot write ").size();
  return line.substr(start, line.size() - ending.size() - start);
}

TEST(OutputFailure, AFullDiskLeavesCompleteFilesOnlyAndNamesTheFile) {
  Sources sources;
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.label);
    // A new disk for each case keeps one command's files from using up the space of the next or
    // being counted as its leftovers.
    SmallDisk disk(kDiskBytes);
    // Where the disk cannot be mounted the test is skipped with the reason, not failed. GTEST_SKIP
    // returns from the whole test, so the remaining cases are not run either.
    if (!disk.Mounted()) {
      GTEST_SKIP() << disk.Reason();
    }
    if (c.fillFirst) disk.Fill(kFiller);
    ProgramResult run = RunMinihost(c.args(sources, disk));
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    std::string failed = FailedFile(run, disk, "no space left on device");
    int complete = CheckLeftovers(disk, failed);
    if (c.framesFitFirst) {
      // Removing the unfinished file must not take the finished frames with it.
      EXPECT_GE(complete, 1) << "the frames finished before are gone";
    }
  }
}

TEST(OutputFailure, AReadOnlyDiskIsNamedAsTheReason) {
  Sources sources;
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.label);
    SmallDisk disk(kDiskBytes, SmallDisk::Access::kReadOnly);
    if (!disk.Mounted()) {
      GTEST_SKIP() << disk.Reason();
    }
    ProgramResult run = RunMinihost(c.args(sources, disk));
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    // The returned name is not needed, since the folder must be empty whichever file failed; the
    // call is for its checks of the line.
    FailedFile(run, disk, "read-only file system");
    EXPECT_TRUE(fs::is_empty(disk.Path()));
  }
}

TEST(OutputFailure, ATargetThatIsAFolderIsNamedAsTheReason) {
  Sources sources;
  TempDir out;
  // The folder takes the name of frame 0, the first of the frames 0-99, so that frame cannot be
  // put in place.
  fs::create_directory(out.File("r0000.png"));
  ProgramResult run = RunMinihost(Render(sources, out.File("r%04d.png")));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(Lines(run.err), std::vector<std::string>{"minihost render: cannot write " +
                                                     out.File("r0000.png") + ": is a directory"});
  // Other frames may have been finished, and the folder r0000.png itself remains, so the check is
  // limited to temporary names.
  for (const auto& entry : fs::directory_iterator(out.Path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

// A name as long as the file system allows: the temporary file's name must still fit.
TEST(OutputFailure, TheLongestValidNamesAreWritten) {
  Sources sources;
  TempDir out;
  // The extension ".kscn" has 5 characters, so 250 letters bring the name to 255, the usual limit
  // for a file name on Linux. A temporary name made by adding to the final one would be too long.
  const std::string scene = out.File(std::string(255 - 5, 's') + ".kscn");
  ProgramResult made = RunMinihost({"scene", "new", "--map", sources.Image(), "--out", scene});
  EXPECT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_TRUE(fs::is_regular_file(scene));
  const std::string saved = out.File(std::string(255 - 5, 'e') + ".kscn");
  ProgramResult edited = RunMinihost({"edit", "--scene", sources.Scene(), "--save", saved});
  EXPECT_EQ(edited.exitStatus, 0) << edited.err;
  EXPECT_TRUE(fs::is_regular_file(saved));
  // Four digits and ".png" take 8 characters: 247 + 4 + 4 = 255 once the frame number is filled
  // in.
  const std::string frame = std::string(255 - 8, 'r') + "%04d.png";
  ProgramResult rendered = RunMinihost({"render", "--map", sources.Image(), "--frames", "0-0",
                                        "--out", out.File(frame)});
  EXPECT_EQ(rendered.exitStatus, 0) << rendered.err;
  EXPECT_TRUE(fs::is_regular_file(out.File(std::string(255 - 8, 'r') + "0000.png")));
}

// Starts minihost with args, standard output to /dev/null and standard error to errFile.
pid_t StartMinihost(const std::vector<std::string>& args, const std::string& errFile) {
  // The pointers refer to the strings in args, which outlive the spawn call. The casts are there
  // because argv is declared with non-const char pointers, and the list must end with a null
  // pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(MINIHOST_PROGRAM));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirections take place in the child. With files instead of pipes the render cannot block
  // on output that nobody reads while the test polls the folder.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, MINIHOST_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno; -1 lets the caller's check for a
  // positive pid catch the failure.
  return failed == 0 ? pid : -1;
}

// A file that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t EntryCount(const fs::path& folder) {
  size_t count = 0;
  // The render adds and renames files during the scan. With an error code a failed step ends the
  // loop instead of throwing, and the next poll counts again.
  std::error_code ignored;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator();
       it.increment(ignored)) {
    ++count;
  }
  return count;
}

// The entries that are finished frames: every name but the temporary ones, which start with '.'.
size_t FinishedCount(const fs::path& folder) {
  size_t count = 0;
  std::error_code ignored;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator();
       it.increment(ignored)) {
    if (it->path().filename().string()[0] != '.') ++count;
  }
  return count;
}

// Stopped while a frame is being written, a render leaves its finished frames and nothing else,
// says why in one line and exits 1, whichever of the signals stopped it.
TEST(OutputFailure, ASignalDuringARenderLeavesNoPartialFileAndSaysSo) {
  Sources sources;
  TempDir logs;
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    TempDir out;
    const std::string err = logs.File("err");
    // A thousand large frames keep the render busy well past the first one, so it is still running
    // when the signal arrives.
    pid_t pid = StartMinihost({"render", "--map", sources.Image(), "--size", "1920x1080",
                               "--frames", "0-999", "--out", out.File("r%04d.png")},
                              err);
    ASSERT_GT(pid, 0);
    // A finished frame, and another entry: frames are written on several threads, so more
    // than one may be in flight.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The wait ends at, say, r0000.png plus one temporary file: one finished and two entries. The
    // deadline keeps a render that never gets there from hanging the test; the signal is then sent
    // anyway and the checks below decide.
    while ((FinishedCount(out.Path()) < 1 || EntryCount(out.Path()) < 2) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, signalNumber);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED tells an orderly exit from death by the signal: a process that left the signal at
    // its default action would not pass.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // strsignal gives a description such as "Terminated", while the message uses the symbolic
    // name, so the name is chosen here.
    const std::string name = signalNumber == SIGTERM ? "SIGTERM"
                             : signalNumber == SIGINT ? "SIGINT"
                                                      : "SIGHUP";
    EXPECT_EQ(Lines(Contents(err)),
              std::vector<std::string>{"minihost: stopped by " + name +
                                       "; the files being written were removed"});
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
      EXPECT_TRUE(ReadsCompletely(entry.path())) << entry.path();
      ++frames;
    }
    // The wait saw at least one finished frame, and it must have survived the stop.
    EXPECT_GE(frames, 1);
  }
}

// Runs minihost with args under a file-size limit of bytes.
ProgramResult RunWithFileSizeLimit(rlim_t bytes, const std::vector<std::string>& args,
                                   const TempDir& logs) {
  const std::string out = logs.File("limited.out"), err = logs.File("limited.err");
  // The limit belongs to a process and is kept across exec. Setting it in a forked child applies
  // it to minihost without limiting the test itself.
  const pid_t child = fork();
  if (child == 0) {
    struct rlimit limit {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    // These two logs fall under the limit as well, so it has to leave room for the command's
    // messages.
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(MINIHOST_PROGRAM));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(MINIHOST_PROGRAM, argv.data());
    // Reached when execv fails. _exit leaves without running the exit handlers and stream flushes
    // copied from the test process, and 127 differs from the exit status 1 the test expects.
    _exit(127);
  }
  int status = 0;
  // The logs are read after the child has ended, so they hold all its output.
  waitpid(child, &status, 0);
  ProgramResult result;
  // A child killed by a signal gives -1. That is how death by SIGXFSZ, the default result of
  // passing the limit, would show up as a failure.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Contents(out);
  result.err = Contents(err);
  return result;
}

// A file that would grow past the process's file-size limit is an error of the write, reported
// as such, and leaves no temporary file (the limit's signal would end the process silently).
TEST(OutputFailure, AFileSizeLimitIsReportedAsTheReason) {
  Sources sources;
  TempDir logs;
  for (const char* name : {"r%04d.png", "r%04d.tif", "r.mkv"}) {
    SCOPED_TRACE(name);
    TempDir out;
    // A raw frame of 320x240 with three 16-bit channels takes 460,800 bytes, about 23 times the
    // limit of 20,000, so compression would have to be very strong for a frame to fit.
    ProgramResult run = RunWithFileSizeLimit(
        20000, {"render", "--map", sources.Image(), "--size", "320x240", "--frames", "0-3",
                "--depth", "16", "--out", out.File(name)},
        logs);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // The check stops at the folder, which suits the numbered patterns and the single movie file
    // alike.
    EXPECT_NE(lines[0].find("cannot write " + out.Path().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("file too large"), std::string::npos) << lines[0];
    for (const auto& entry : fs::directory_iterator(out.Path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
    }
  }
}

}  // namespace

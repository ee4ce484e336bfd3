#include "bench/peak_memory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/frame_size.h"
#include "bench/temp_folder.h"

extern char** environ;

namespace bench {
namespace {

constexpr int kRenderedFrames = 50;  // two fields each
constexpr long kBytesPerKiB = 1024;
constexpr double kKiBPerMiB = 1024.0;

struct ChildResult {
  int status = -1;  // exit status, or -1 when it did not run or end normally
  long peakKiB = 0;
};

// Runs the program with its output in logFile and answers its exit status and peak resident
// size, which the kernel keeps for the ended child.
ChildResult RunChild(const std::vector<std::string>& arguments, const std::string& logFile) {
  ChildResult result;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;

  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.peakKiB = usage.ru_maxrss;  // Linux reports kibibytes
  return result;
}

std::string LastLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

std::filesystem::path FindList(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".ifl") return entry.path();
  }
  return {};
}

std::string MiB(long kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / kKiBPerMiB);
  return text;
}

}  // namespace

PeakMemoryReport MeasurePeakMemory(const std::string& hostProgram) {
  PeakMemoryReport report;
  const FrameSize size = kHighDefinition;
  report.width = size.width;
  report.height = size.height;
  report.fields = 2 * kRenderedFrames;
  report.framePixelsKiB = static_cast<long>(size.Bytes()) / kBytesPerKiB;
  try {
    TempFolder temp;
    std::filesystem::path footage = temp.Path() / "footage";
    std::filesystem::path rendered = temp.Path() / "rendered";
    std::filesystem::create_directories(footage);
    std::filesystem::create_directories(rendered);
    std::string log = (temp.Path() / "log.txt").string();
    std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);

    ChildResult made = RunChild({hostProgram, "footage", "--out", (footage / "f%04d.png").string(),
                                 "--size", sizeText, "--frames", std::to_string(kRenderedFrames)},
                                log);
    std::filesystem::path list = made.status == 0 ? FindList(footage) : std::filesystem::path{};
    if (list.empty()) {
      report.failure = "minihost footage failed: " + LastLine(log);
      return report;
    }
    ChildResult render = RunChild(
        {hostProgram, "render", "--map", list.string(), "--out", (rendered / "r%04d.png").string(),
         "--frames", "0-" + std::to_string(kRenderedFrames - 1), "--fields", "even"},
        log);
    if (render.status != 0) {
      report.failure = "minihost render failed: " + LastLine(log);
      return report;
    }
    ChildResult idle = RunChild({hostProgram, "classes"}, log);
    report.renderPeakKiB = render.peakKiB;
    report.idlePeakKiB = idle.status == 0 ? idle.peakKiB : 0;
    report.measured = true;
  } catch (const std::exception& error) {
    report.failure = error.what();
  }
  return report;
}

std::string DescribePeakMemory(const PeakMemoryReport& report) {
  std::string text = "\nPeak resident size rendering " + std::to_string(report.fields) +
                     " fields of a " + std::to_string(report.width) + "x" +
                     std::to_string(report.height) + " sequence (minihost render): ";
  if (!report.measured) return text + "not measured: " + report.failure + "\n";
  text += MiB(report.renderPeakKiB) + "\n";
  text += "  the same program listing its classes, rendering nothing: " +
          MiB(report.idlePeakKiB) + "\n";
  text += "  one frame's pixels (16-bit RGBA): " + MiB(report.framePixelsKiB) + "\n";
  return text;
}

}  // namespace bench

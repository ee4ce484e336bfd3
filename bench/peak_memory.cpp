/*
 * Measures the memory of a render in two ways and puts the figures into one report. The host
 * program runs as a child process to write footage, to render it and to list its classes, and the
 * peak sizes come from the last two runs. The same footage is then rendered in a forked copy of
 * this process, which sends its growth back through a pipe. Both renders need the list file that
 * the footage run leaves, so a failure there ends the measurement, while a failed forked render is
 * noted on its own.
 */
#include "bench/peak_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/child_process.h"
#include "bench/frame_size.h"
#include "bench/module_setup.h"
#include "bench/temp_folder.h"
#include "host/ticks.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/render/field_renderer.h"


namespace bench {
namespace {

constexpr int kRenderedFrames = 50;  // two fields each
constexpr long kBytesPerKiB = 1024;
constexpr double kKiBPerMiB = 1024.0;


std::filesystem::path FindList(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".ifl") return entry.path();
  }
  return {};
}

// A line "Name:   1234 kB" of /proc/self/status, in KiB; 0 when absent.
long StatusKiB(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(status, line)) {
    // The colon in prefix keeps a longer name from matching. stol skips the blanks and stops at
    // the unit, so "VmRSS:   5120 kB" gives 5120.
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// In a child process: renders the frames of list into a 1920 x 1080 image with the host's
// decoded-frame cache off, as the texture alone holds frames, and answers through the pipe how
// much the peak resident size grew over the size the child started with.
[[noreturn]] void RenderUncachedChild(const std::string& list, FrameSize size, int frames,
                                      int pipe) {
  long growth = -1;
  try {
    // Changes only this process's copy of the cache; the parent's budget stays as it was.
    minihost::bmm::FrameCache().SetBudget(0);
    FieldTexturePtr texture = NewFieldTexture();
    texture->SetMapName(list.c_str());
    minihost::RenderSettings settings;
    settings.width = size.width;
    settings.height = size.height;
    settings.quad = {0, 0, size.width, size.height};
    settings.fields = minihost::RenderFields::kEven;
    const long before = StatusKiB("VmRSS");
    {
      minihost::FieldRenderer renderer(*texture, settings, GetTicksPerFrame());
      for (int frame = 0; frame < frames; ++frame) {
        if (renderer.RenderFrame(frame).Failed()) throw std::runtime_error("a frame failed");
      }
    }
    // VmHWM is the highest resident size reached, so it still holds the render's peak after the
    // renderer is gone.
    growth = StatusKiB("VmHWM") - before;
  } catch (...) {
    // An exception must not leave this function, or the child would go on running the parent's
    // code.
    growth = -1;
  }
  ssize_t written = write(pipe, &growth, sizeof growth);
  // _exit skips the exit handlers and stream buffers inherited from the parent, which would
  // otherwise be run or written a second time.
  _exit(written == sizeof growth ? 0 : 1);
}

// Forks the child above and answers its figure, or -1.
long RenderUncached(const std::string& list, FrameSize size, int frames) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    // Does not return, so what follows runs in the parent alone, or after a failed fork with
    // growth still -1.
    RenderUncachedChild(list, size, frames, ends[1]);
  }
  // The parent must drop its own write end: if the child dies without answering, read then sees
  // the end of the pipe instead of waiting forever.
  close(ends[1]);
  long growth = -1;
  if (child > 0) {
    if (read(ends[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    int status = 0;
    waitpid(child, &status, 0);
  }
  close(ends[0]);
  return growth;
}

std::string MiB(long kib) {
  char text[32];
  // For example, 16200 KiB, one 1920 x 1080 frame at 8 bytes a pixel, prints as 15.8 MiB.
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

    ChildRun made = RunChild({hostProgram, "footage", "--out", (footage / "f%04d.png").string(),
                                 "--size", sizeText, "--frames", std::to_string(kRenderedFrames)},
                                log);
    std::filesystem::path list = made.status == 0 ? FindList(footage) : std::filesystem::path{};
    if (list.empty()) {
      report.failure = "minihost footage failed: " + LastLine(log);
      return report;
    }
    ChildRun render = RunChild(
        {hostProgram, "render", "--map", list.string(), "--out", (rendered / "r%04d.png").string(),
         "--frames", "0-" + std::to_string(kRenderedFrames - 1), "--fields", "even"},
        log);
    if (render.status != 0) {
      report.failure = "minihost render failed: " + LastLine(log);
      return report;
    }
    ChildRun idle = RunChild({hostProgram, "classes"}, log);
    report.renderPeakKiB = render.peakKiB;
    // A failed listing does not void the render's figure; the idle peak is then reported as 0.
    report.idlePeakKiB = idle.status == 0 ? idle.peakKiB : 0;
    report.measured = true;
    long growth = RenderUncached(list.string(), size, kRenderedFrames);
    // A negative growth marks failure: uncachedGrowthKiB keeps its 0 and DescribePeakMemory prints
    // the reason in its place.
    if (growth >= 0) {
      report.uncachedGrowthKiB = growth;
    } else {
      report.uncachedFailure = "the render in a child process failed";
    }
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
  text += "  the render's own growth with the host's decoded-frame cache off (texture, filter, "
          "output image): ";
  text += report.uncachedFailure.empty() ? MiB(report.uncachedGrowthKiB) + "\n"
                                         : report.uncachedFailure + "\n";
  text += "  one frame's pixels (16-bit RGBA): " + MiB(report.framePixelsKiB) + "\n";
  return text;
}

}  // namespace bench

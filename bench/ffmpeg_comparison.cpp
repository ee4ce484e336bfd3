#include "bench/ffmpeg_comparison.h"

#include <OpenImageIO/imageio.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/child_process.h"
#include "bench/temp_folder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 60;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kAllCoresTarget = 1.0;
constexpr double kOneCoreTarget = 2.0;
constexpr double kSizeTarget = 1.0;
// Peak resident: at most FFmpeg's peak and this much more.
constexpr long kPeakAllowanceKiB = 128L * 1024;
constexpr double kStartupTarget = 1.5;
constexpr int kStartupPairs = 9;
constexpr double kKiBPerMiB = 1024.0;

// The ffmpeg program on PATH, or nothing.
std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    fs::path candidate = fs::path(folder.empty() ? "." : folder) / "ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

uint64_t FolderBytes(const fs::path& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// A fresh, empty folder.
fs::path Fresh(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<uint8_t> Pixels(const fs::path& file, std::string* error) {
  auto in = OIIO::ImageInput::open(file.string());
  if (!in) {
    *error = "cannot read " + file.string();
    return {};
  }
  const OIIO::ImageSpec& spec = in->spec();
  std::vector<uint8_t> pixels(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
  if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data())) {
    *error = "cannot decode " + file.string();
    return {};
  }
  return pixels;
}

// Whether every frame of both outputs holds the same pixels: minihost numbers output frames
// from 0 (f000.png), FFmpeg from 1 (f001.png).
bool SamePixels(const fs::path& ours, const fs::path& theirs, std::string* error) {
  for (int n = 0; n < kFrames; ++n) {
    char ourName[32];
    char theirName[32];
    std::snprintf(ourName, sizeof ourName, "f%03d.png", n);
    std::snprintf(theirName, sizeof theirName, "f%03d.png", n + 1);
    std::vector<uint8_t> a = Pixels(ours / ourName, error);
    std::vector<uint8_t> b = Pixels(theirs / theirName, error);
    if (a.empty() || b.empty()) return false;
    if (a != b) {
      *error = "minihost's " + std::string(ourName) + " differs from FFmpeg's " + theirName;
      return false;
    }
  }
  return true;
}

cpu_set_t OneProcessorOf(const cpu_set_t& all) {
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  return one;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

FfmpegComparison CompareWithFfmpeg(const std::string& hostProgram, int pairs) {
  FfmpegComparison comparison;
  comparison.frames = kFrames;
  comparison.width = kWidth;
  comparison.height = kHeight;
  comparison.sizeTarget = kSizeTarget;
  const std::string ffmpeg = FindFfmpeg();
  if (ffmpeg.empty()) {
    comparison.failure = "no ffmpeg program on PATH (tools/install-deps bench installs it)";
    return comparison;
  }
  try {
    TempFolder temp;
    const fs::path clip = Fresh(temp.Path() / "clip");
    const std::string log = (temp.Path() / "log.txt").string();
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
      comparison.failure = "the processors this program may use are unknown";
      return comparison;
    }
    // 120 fields of 1920 x 1080 at 50 per second, woven top field first into 60 frames.
    const std::string source = "testsrc2=size=" + std::to_string(kWidth) + "x" +
                               std::to_string(kHeight) + ":rate=50";
    ChildRun made = RunChild({ffmpeg, "-loglevel", "error", "-f", "lavfi", "-i", source, "-vf",
                      "tinterlace=mode=interleave_top", "-frames:v", std::to_string(kFrames),
                      (clip / "src%03d.png").string()},
                     log, &all);
    if (made.status != 0) {
      comparison.failure = "ffmpeg could not make the clip: " + LastLine(log);
      return comparison;
    }
    {
      std::ofstream list(clip / "clip.ifl");
      for (int n = 1; n <= kFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "src%03d.png", n);
        list << name << "\n";
      }
    }
    const fs::path ours = temp.Path() / "minihost";
    const fs::path theirs = temp.Path() / "ffmpeg";
    auto minihostRun = [&](const cpu_set_t& processors) {
      Fresh(ours);
      return RunChild({hostProgram, "render", "--map", (clip / "clip.ifl").string(), "--out",
                    (ours / "f%03d.png").string(), "--fields", "even", "--filter", "none",
                    "--depth", "8"},
                   log, &processors);
    };
    auto ffmpegRun = [&](const cpu_set_t& processors, bool oneThread) {
      Fresh(theirs);
      std::vector<std::string> args{ffmpeg, "-loglevel", "error", "-y"};
      if (oneThread) args.insert(args.end(), {"-threads", "1", "-filter_threads", "1"});
      args.insert(args.end(), {"-i", (clip / "src%03d.png").string(), "-vf",
                               "setfield=tff,separatefields,weave=first_field=top", "-pix_fmt",
                               "rgba"});
      if (oneThread) args.insert(args.end(), {"-threads", "1"});
      args.push_back((theirs / "f%03d.png").string());
      return RunChild(args, log, &processors);
    };
    struct SideSpec {
      const char* name;
      cpu_set_t processors;
      bool oneThread;
      double target;
    };
    const SideSpec specs[] = {{"all cores", all, false, kAllCoresTarget},
                              {"one core", OneProcessorOf(all), true, kOneCoreTarget}};
    for (const SideSpec& spec : specs) {
      ComparisonSide side;
      side.name = spec.name;
      side.processors = CPU_COUNT(&spec.processors);
      side.target = spec.target;
      for (int pair = 0; pair < pairs; ++pair) {
        ChildRun a, b;
        if (pair % 2 == 0) {
          a = minihostRun(spec.processors);
          b = ffmpegRun(spec.processors, spec.oneThread);
        } else {
          b = ffmpegRun(spec.processors, spec.oneThread);
          a = minihostRun(spec.processors);
        }
        if (a.status != 0 || b.status != 0) {
          comparison.failure = std::string(a.status != 0 ? "minihost" : "ffmpeg") +
                               " failed (" + spec.name + "): " + LastLine(log);
          return comparison;
        }
        side.minihostSeconds.push_back(a.seconds);
        side.ffmpegSeconds.push_back(b.seconds);
        side.ratios.push_back(a.seconds / b.seconds);
        side.minihostPeakKiB = std::max(side.minihostPeakKiB, a.peakKiB);
        side.ffmpegPeakKiB = std::max(side.ffmpegPeakKiB, b.peakKiB);
        side.minihostFaults.push_back(a.minorFaults);
        side.ffmpegFaults.push_back(b.minorFaults);
      }
      comparison.sides.push_back(side);
    }
    // Start-up on one processor: the help text against FFmpeg's version text.
    const cpu_set_t one = OneProcessorOf(all);
    std::vector<double> hostStarts, ffmpegStarts;
    for (int pair = 0; pair < kStartupPairs; ++pair) {
      ChildRun a = RunChild({hostProgram, "--help"}, log, &one);
      ChildRun b = RunChild({ffmpeg, "-version"}, log, &one);
      if (a.status != 0 || b.status != 0) {
        comparison.failure = std::string(a.status != 0 ? "minihost --help" : "ffmpeg -version") +
                             " failed: " + LastLine(log);
        return comparison;
      }
      hostStarts.push_back(a.seconds);
      ffmpegStarts.push_back(b.seconds);
      comparison.startupRatios.push_back(a.seconds / b.seconds);
    }
    comparison.startupMinihostSeconds = Median(hostStarts);
    comparison.startupFfmpegSeconds = Median(ffmpegStarts);
    // The last runs of both left their frames in place.
    comparison.minihostBytes = FolderBytes(ours);
    comparison.ffmpegBytes = FolderBytes(theirs);
    comparison.samePixels = SamePixels(ours, theirs, &comparison.pixelFailure);
    comparison.measured = true;
  } catch (const std::exception& error) {
    comparison.failure = error.what();
  }
  return comparison;
}

std::string DescribeFfmpegComparison(const FfmpegComparison& c) {
  std::string text = "\nEnd to end against FFmpeg: " + std::to_string(c.frames) + " frames of " +
                     std::to_string(c.width) + "x" + std::to_string(c.height) +
                     " interlaced PNG to 8-bit RGBA PNG fields woven again (wall time, "
                     "median of paired runs): ";
  if (!c.measured) return text + "not measured: " + c.failure + "\n";
  text += "\n";
  char line[256];
  std::snprintf(line, sizeof line, "  %-22s %10s %10s %8s %8s %8s  %s\n", "", "minihost",
                "ffmpeg", "ratio", "spread", "target", "");
  text += line;
  for (const ComparisonSide& side : c.sides) {
    const double ratio = Median(side.ratios);
    const auto [low, high] = std::minmax_element(side.ratios.begin(), side.ratios.end());
    const std::string label = side.name + " (" + std::to_string(side.processors) + ")";
    std::snprintf(line, sizeof line, "  %-22s %9ss %9ss %8s %8s %8s  %s\n", label.c_str(),
                  Fixed(Median(side.minihostSeconds), 2).c_str(),
                  Fixed(Median(side.ffmpegSeconds), 2).c_str(), Fixed(ratio, 2).c_str(),
                  (Fixed(*low, 2) + "-" + Fixed(*high, 2)).c_str(),
                  ("<= " + Fixed(side.target, 2)).c_str(), ratio <= side.target ? "met" : "MISSED");
    text += line;
  }
  const double sizeRatio =
      c.ffmpegBytes > 0 ? static_cast<double>(c.minihostBytes) / static_cast<double>(c.ffmpegBytes)
                        : 0;
  std::snprintf(line, sizeof line, "  %-22s %9sM %9sM %8s %8s %8s  %s\n", "output bytes",
                Fixed(static_cast<double>(c.minihostBytes) / 1e6, 2).c_str(),
                Fixed(static_cast<double>(c.ffmpegBytes) / 1e6, 2).c_str(),
                Fixed(sizeRatio, 2).c_str(), "", ("<= " + Fixed(c.sizeTarget, 2)).c_str(),
                sizeRatio <= c.sizeTarget ? "met" : "MISSED");
  text += line;
  for (const ComparisonSide& side : c.sides) {
    const long allowed = side.ffmpegPeakKiB + kPeakAllowanceKiB;
    const std::string label = "peak resident (" + std::to_string(side.processors) + ")";
    std::snprintf(line, sizeof line, "  %-22s %8sMi %8sMi %8s %8s %8s  %s\n", label.c_str(),
                  Fixed(side.minihostPeakKiB / kKiBPerMiB, 0).c_str(),
                  Fixed(side.ffmpegPeakKiB / kKiBPerMiB, 0).c_str(), "", "",
                  ("<= +" + Fixed(kPeakAllowanceKiB / kKiBPerMiB, 0) + "Mi").c_str(),
                  side.minihostPeakKiB <= allowed ? "met" : "MISSED");
    text += line;
    auto median = [](std::vector<long> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0L : v[v.size() / 2];
    };
    const std::string faults = "page faults (" + std::to_string(side.processors) + ")";
    std::snprintf(line, sizeof line, "  %-22s %10ld %10ld\n", faults.c_str(),
                  median(side.minihostFaults), median(side.ffmpegFaults));
    text += line;
  }
  if (!c.startupRatios.empty()) {
    const double ratio = Median(c.startupRatios);
    const auto [low, high] = std::minmax_element(c.startupRatios.begin(), c.startupRatios.end());
    std::snprintf(line, sizeof line, "  %-22s %9ss %9ss %8s %8s %8s  %s\n", "start-up (1)",
                  Fixed(c.startupMinihostSeconds, 3).c_str(),
                  Fixed(c.startupFfmpegSeconds, 3).c_str(), Fixed(ratio, 2).c_str(),
                  (Fixed(*low, 2) + "-" + Fixed(*high, 2)).c_str(),
                  ("<= " + Fixed(kStartupTarget, 2)).c_str(), ratio <= kStartupTarget ? "met" : "MISSED");
    text += line;
  }
  text += c.samePixels ? "  every frame holds the same pixels in both outputs\n"
                       : "  the outputs differ: " + c.pixelFailure + "\n";
  return text;
}

}  // namespace bench

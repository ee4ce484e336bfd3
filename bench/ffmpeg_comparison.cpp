/*
 * Runs each chosen workflow through minihost and FFmpeg in pairs, compares times, memory, faults
 * and outputs, and turns the results into a text table with verdicts. CompareWithFfmpeg prepares
 * the footage, one set per kind, and gives it to a WorkflowRunner, which measures every core count
 * and then inspects the files of the last pair. A failure inside one workflow is kept in its own
 * result and the others go on, while a failure of the whole comparison ends it. The describing
 * functions only read these results, and MissedTargets holds the pass rules for the workflows.
 */
#include "bench/ffmpeg_comparison.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "bench/child_process.h"
#include "bench/comparison_footage.h"
#include "bench/temp_folder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Targets: minihost's wall time at most FFmpeg's at every core count, one core included, its
// peak resident at most FFmpeg's and this much more, its PNG files no larger, its start-up at
// most 1.5 times.
constexpr double kTimeTarget = 1.0;
// In KiB, like the peaks it is added to: 128 * 1024 = 131072 KiB, or 128 MiB.
constexpr long kPeakAllowanceKiB = 128L * 1024;
constexpr double kSizeTarget = 1.0;
constexpr double kStartupTarget = 1.5;
// An odd count makes the median one of the measured values instead of a mean of two.
constexpr int kStartupPairs = 9;
constexpr double kKiBPerMiB = 1024.0;
constexpr int kMostPairs = 100;
constexpr const char* kWorkflowsVariable = "KESTRUM_BENCH_WORKFLOWS";
constexpr const char* kPairsVariable = "KESTRUM_BENCH_PAIRS";

// The ffmpeg program on PATH, or nothing.
std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry in PATH stands for the current folder. The first match wins, as in a shell.
    fs::path candidate = fs::path(folder.empty() ? "." : folder) / "ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Counts the regular files directly in folder and does not descend into subfolders.
uint64_t FolderBytes(const fs::path& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// A fresh, empty folder.
fs::path Fresh(const fs::path& folder) {
  // Without this, frames of an earlier run would be counted and compared as if the latest run had
  // written them.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The lowest-numbered processor in all. An empty set gives an empty set back.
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

// Takes a copy because it sorts, so the caller's values keep their run order. No values give 0. An
// even count gives the mean of the middle two, which for whole numbers drops the fraction: 3 and 4
// give 3.
template <typename T>
T Median(std::vector<T> values) {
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

// An empty list of keys chooses everything, the start-up comparison included.
bool Chosen(const ComparisonChoice& choice, const std::string& key) {
  return choice.keys.empty() ||
         std::find(choice.keys.begin(), choice.keys.end(), key) != choice.keys.end();
}

// One core count: where both programs run, and whether FFmpeg is told to use one thread.
struct SideSpec {
  cpu_set_t processors;
  bool oneThread;
};

// Runs one workflow's pairs on each side, then measures its outputs of the last pair.
struct WorkflowRunner {
  // The reference members are borrowed, so the strings and the footage must outlive the runner.
  const std::string& hostProgram;
  const std::string& ffmpeg;
  const Footage& footage;
  const fs::path folder;  // of the work
  const fs::path ours;    // minihost's output folder
  const fs::path theirs;  // FFmpeg's
  const std::string& log;

  // Expects result to have its workflow and pairs set. It adds one entry to sides per core count,
  // or sets failure and stops.
  void Run(const std::vector<SideSpec>& sides, WorkflowComparison* result) {
    const Workflow& workflow = *result->workflow;
    for (const SideSpec& spec : sides) {
      ComparisonSide side;
      side.processors = CPU_COUNT(&spec.processors);
      for (int pair = 0; pair < result->pairs; ++pair) {
        ChildRun a, b;
        // Even pairs start with minihost and odd pairs with FFmpeg, so that neither side always
        // gains from running second or suffers from a slow drift in the machine's load.
        if (pair % 2 == 0) {
          a = MinihostRun(workflow, spec);
          b = FfmpegRun(workflow, spec);
        } else {
          b = FfmpegRun(workflow, spec);
          a = MinihostRun(workflow, spec);
        }
        // Leaves before this core count is added and before the outputs are looked at, since they
        // may be incomplete. When both programs failed, the message names minihost.
        if (a.status != 0 || b.status != 0) {
          result->failure = std::string(a.status != 0 ? "minihost" : "ffmpeg") + " failed on " +
                            std::to_string(side.processors) + " cores: " + LastLine(log);
          return;
        }
        side.minihostSeconds.push_back(a.seconds);
        side.ffmpegSeconds.push_back(b.seconds);
        // Taken within the pair, whose two runs met similar conditions. Below 1 means minihost was
        // faster: 2 s against 4 s gives 0.5.
        side.ratios.push_back(a.seconds / b.seconds);
        // Peaks keep the highest of the runs, whereas times and faults are kept one by one for a
        // median.
        side.minihostPeakKiB = std::max(side.minihostPeakKiB, a.peakKiB);
        side.ffmpegPeakKiB = std::max(side.ffmpegPeakKiB, b.peakKiB);
        side.minihostFaults.push_back(a.minorFaults);
        side.ffmpegFaults.push_back(b.minorFaults);
      }
      result->sides.push_back(side);
    }
    CheckOutputs(result);
  }

  // The %03d is passed on as it stands, and each program fills in its own frame numbers.
  fs::path Output(const fs::path& side, const Workflow& workflow) const {
    return workflow.output == OutputKind::kMovie ? side / ("out" + workflow.extension)
                                                 : side / "f%03d.png";
  }

  ChildRun MinihostRun(const Workflow& workflow, const SideSpec& spec) {
    // Done before the child starts, so the clearing is not part of the measured time. The output
    // then stays until the next run or CheckOutputs removes it.
    Fresh(ours);
    std::vector<std::string> args{hostProgram, "render", "--map", footage.mapPath, "--out",
                                  workflow.output == OutputKind::kNothing
                                      ? std::string("null")
                                      : Output(ours, workflow).string()};
    args.insert(args.end(), workflow.minihostOptions.begin(), workflow.minihostOptions.end());
    return RunChild(args, log, &spec.processors);
  }

  ChildRun FfmpegRun(const Workflow& workflow, const SideSpec& spec) {
    Fresh(theirs);
    std::vector<std::string> args{ffmpeg, "-loglevel", "error", "-y"};
    // Before -i the thread option governs the decoder, and the same option after the filter
    // governs the encoder. Both are needed to hold FFmpeg to one thread each, with the filters
    // limited here too.
    if (spec.oneThread) args.insert(args.end(), {"-threads", "1", "-filter_threads", "1"});
    args.insert(args.end(), {"-i", footage.ffmpegInput, "-vf", workflow.ffmpegFilter});
    args.insert(args.end(), workflow.ffmpegOutputOptions.begin(),
                workflow.ffmpegOutputOptions.end());
    if (spec.oneThread) args.insert(args.end(), {"-threads", "1"});
    // A name is required even when nothing is written. The workflow's "-f null" makes FFmpeg
    // discard the frames.
    args.push_back(workflow.output == OutputKind::kNothing ? std::string("-")
                                                           : Output(theirs, workflow).string());
    return RunChild(args, log, &spec.processors);
  }

  // The last runs of both left their outputs in place.
  void CheckOutputs(WorkflowComparison* result) {
    const Workflow& workflow = *result->workflow;
    switch (workflow.output) {
      case OutputKind::kPngFrames:
        result->minihostBytes = FolderBytes(ours);
        result->ffmpegBytes = FolderBytes(theirs);
        // The numbers are those of each side's first file, so f000.png from minihost is matched
        // with f001.png from FFmpeg.
        result->pixels = ComparePngFrames({ours, 0}, {theirs, 1}, workflow.frames);
        break;
      case OutputKind::kMovie:
        // Movies get a pixel comparison but no byte counts, so the size target does not apply to
        // them.
        result->pixels = CompareMovies(ffmpeg, Output(ours, workflow), Output(theirs, workflow),
                                       workflow.frames, folder, log);
        break;
      case OutputKind::kNothing:
        result->pixels = {false, "no output to compare"};
        break;
    }
    // Frees the disk space before the next workflow, whose files may be large.
    fs::remove_all(ours);
    fs::remove_all(theirs);
  }
};

// Both programs run on the single processor given in one. The first failed run ends the comparison
// with its reason in failure.
StartupComparison CompareStartup(const std::string& hostProgram, const std::string& ffmpeg,
                                 const cpu_set_t& one, const std::string& log) {
  StartupComparison startup;
  std::vector<double> hostStarts, ffmpegStarts;
  std::vector<long> hostFaults, ffmpegFaults;
  for (int pair = 0; pair < kStartupPairs; ++pair) {
    ChildRun a = RunChild({hostProgram, "--help"}, log, &one);
    ChildRun b = RunChild({ffmpeg, "-version"}, log, &one);
    if (a.status != 0 || b.status != 0) {
      startup.failure = std::string(a.status != 0 ? "minihost --help" : "ffmpeg -version") +
                        " failed: " + LastLine(log);
      return startup;
    }
    hostStarts.push_back(a.seconds);
    ffmpegStarts.push_back(b.seconds);
    startup.ratios.push_back(a.seconds / b.seconds);
    startup.minihostPeakKiB = std::max(startup.minihostPeakKiB, a.peakKiB);
    startup.ffmpegPeakKiB = std::max(startup.ffmpegPeakKiB, b.peakKiB);
    hostFaults.push_back(a.minorFaults);
    ffmpegFaults.push_back(b.minorFaults);
  }
  startup.minihostFaults = Median(hostFaults);
  startup.ffmpegFaults = Median(ffmpegFaults);
  startup.minihostSeconds = Median(hostStarts);
  startup.ffmpegSeconds = Median(ffmpegStarts);
  // Set only once all pairs have succeeded, because the report prints the figures on the strength
  // of it.
  startup.measured = true;
  return startup;
}

// Needs at least one ratio, as both iterators are dereferenced. Every side that gets reported has
// run at least one pair.
std::string Spread(const std::vector<double>& ratios) {
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  return Fixed(*low, 2) + "-" + Fixed(*high, 2);
}

std::string Peaks(long oursKiB, long theirsKiB) {
  return Fixed(oursKiB / kKiBPerMiB, 0) + " / " + Fixed(theirsKiB / kKiBPerMiB, 0);
}

std::string Verdict(const WorkflowComparison& w, const ComparisonSide& side) {
  const std::string missed = MissedTargets(w, side);
  return missed.empty() ? "met" : "MISSED " + missed;
}

// The heading and all rows share this format, which keeps the columns aligned. A value wider than
// its column is not cut but pushes the rest to the right.
constexpr const char* kRowFormat = "  %-48s %5s %9s %9s %6s %10s %12s %17s %6s  %s\n";

std::string Row(const std::string& workflow, const std::string& cores, const std::string& ours,
                const std::string& theirs, const std::string& ratio, const std::string& spread,
                const std::string& peaks, const std::string& faults, const std::string& bytes,
                const std::string& verdict) {
  char line[320];
  std::snprintf(line, sizeof line, kRowFormat, workflow.c_str(), cores.c_str(), ours.c_str(),
                theirs.c_str(), ratio.c_str(), spread.c_str(), peaks.c_str(), faults.c_str(),
                bytes.c_str(), verdict.c_str());
  return line;
}

// One row per core count, with the title on the first only, then a line on the pixels unless the
// workflow writes nothing. A failed workflow gets a single line with the reason, even if some core
// counts were measured.
std::string DescribeWorkflow(const WorkflowComparison& w) {
  const Workflow& workflow = *w.workflow;
  const std::string title =
      workflow.title + " (" + std::to_string(workflow.frames) + ", " + workflow.key + ")";
  if (!w.failure.empty()) return "  " + title + ": not measured: " + w.failure + "\n";
  std::string text;
  // The outputs are measured once per workflow, so every row shows the same ratio. The dash also
  // avoids dividing by zero.
  const std::string bytes =
      w.ffmpegBytes > 0 ? Fixed(static_cast<double>(w.minihostBytes) /
                                    static_cast<double>(w.ffmpegBytes),
                                2)
                        : "-";
  for (size_t i = 0; i < w.sides.size(); ++i) {
    const ComparisonSide& side = w.sides[i];
    text += Row(i == 0 ? title : "", std::to_string(side.processors),
                Fixed(Median(side.minihostSeconds), 2) + "s",
                Fixed(Median(side.ffmpegSeconds), 2) + "s", Fixed(Median(side.ratios), 2),
                Spread(side.ratios), Peaks(side.minihostPeakKiB, side.ffmpegPeakKiB),
                std::to_string(Median(side.minihostFaults)) + " / " +
                    std::to_string(Median(side.ffmpegFaults)),
                bytes, Verdict(w, side));
  }
  if (workflow.output == OutputKind::kNothing) return text;
  std::string pixels = "      pixels: " + w.pixels.detail;
  if (!workflow.differentPixelsReason.empty()) {
    pixels += " (not a target: " + workflow.differentPixelsReason + ")";
  }
  return text + pixels + "\n";
}

}  // namespace

double TimeTarget() { return kTimeTarget; }

// Answers the missed targets joined by commas, such as "time, peak", or an empty string when all
// are met. It does not look at w.failure, so callers must do that first.
std::string MissedTargets(const WorkflowComparison& w, const ComparisonSide& side) {
  std::string missed;
  auto miss = [&missed](const char* what) {
    missed += missed.empty() ? what : std::string(", ") + what;
  };
  // Reaching a limit exactly still meets it: a median ratio of 1.0 passes.
  if (Median(side.ratios) > TimeTarget()) miss("time");
  // With FFmpeg at 200000 KiB, minihost may use up to 331072 KiB.
  if (side.minihostPeakKiB > side.ffmpegPeakKiB + kPeakAllowanceKiB) miss("peak");
  if (w.ffmpegBytes > 0 &&
      static_cast<double>(w.minihostBytes) > kSizeTarget * static_cast<double>(w.ffmpegBytes)) {
    miss("bytes");
  }
  // Pixels count only where there is output to compare and no stated reason for a difference.
  if (w.workflow->output != OutputKind::kNothing && w.workflow->differentPixelsReason.empty() &&
      !w.pixels.same) {
    miss("pixels");
  }
  return missed;
}

// A variable that is unset or empty leaves its part of choice as it was. On false, choice may
// already hold the keys that came before the bad one.
bool ChoiceFromEnvironment(ComparisonChoice* choice, std::string* error) {
  if (const char* keys = std::getenv(kWorkflowsVariable); keys != nullptr && *keys != '\0') {
    std::stringstream list(keys);
    std::string key;
    std::string known = kStartupKey;
    for (const Workflow& workflow : AllWorkflows()) known += " " + workflow.key;
    while (std::getline(list, key, ',')) {
      // Keys must match exactly. Spaces are not trimmed, so "png8, sd" is refused because of "
      // sd".
      bool exists = key == kStartupKey;
      for (const Workflow& workflow : AllWorkflows()) exists = exists || key == workflow.key;
      if (!exists) {
        *error = std::string(kWorkflowsVariable) + ": no workflow '" + key + "' (there are: " +
                 known + ")";
        return false;
      }
      choice->keys.push_back(key);
    }
  }
  if (const char* pairs = std::getenv(kPairsVariable); pairs != nullptr && *pairs != '\0') {
    char* end = nullptr;
    const long count = std::strtol(pairs, &end, 10);
    // The first test refuses trailing text such as "3x". The range also catches numbers too big
    // for a long, which strtol clamps to its limits, and makes the cast below lossless.
    if (*end != '\0' || count < 1 || count > kMostPairs) {
      *error = std::string(kPairsVariable) + ": '" + pairs + "' is no count of pairs from 1 to " +
               std::to_string(kMostPairs);
      return false;
    }
    choice->pairs = static_cast<int>(count);
  }
  return true;
}

FfmpegComparison CompareWithFfmpeg(const std::string& hostProgram,
                                   const ComparisonChoice& choice) {
  FfmpegComparison comparison;
  const std::string ffmpeg = FindFfmpeg();
  if (ffmpeg.empty()) {
    comparison.failure = "no ffmpeg program on PATH (tools/install-deps bench installs it)";
    return comparison;
  }
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    comparison.failure = "the processors this program may use are unknown";
    return comparison;
  }
  const cpu_set_t one = OneProcessorOf(all);
  // The side with all processors comes first, so with several processors the outputs that get
  // checked are those of the one-core runs. With a single processor the two sides would coincide,
  // and one is enough.
  std::vector<SideSpec> sides{{all, false}};
  if (CPU_COUNT(&all) > 1) sides.push_back({one, true});
  try {
    TempFolder temp;
    const std::string log = (temp.Path() / "log.txt").string();
    const FootageTools tools{ffmpeg, hostProgram, log, all};
    // Workflows of the same kind share their clip: png8 and null both read the one made for
    // kHdPng.
    std::map<FootageKind, Footage> footage;
    for (const Workflow& workflow : AllWorkflows()) {
      if (!Chosen(choice, workflow.key)) continue;
      WorkflowComparison result;
      // Points into the static list of AllWorkflows(), so it stays valid after this function
      // returns.
      result.workflow = &workflow;
      result.pairs = choice.pairs > 0 ? choice.pairs : workflow.pairs;
      if (footage.count(workflow.footage) == 0) {
        const fs::path folder =
            Fresh(temp.Path() / ("footage" + std::to_string(static_cast<int>(workflow.footage))));
        Footage made = MakeFootage(workflow.footage, folder, tools, &result.failure);
        // Footage that failed is not stored, so a later workflow of that kind would try again.
        if (result.failure.empty()) footage[workflow.footage] = made;
      }
      if (result.failure.empty()) {
        WorkflowRunner runner{hostProgram, ffmpeg, footage[workflow.footage], temp.Path(),
                              temp.Path() / "minihost", temp.Path() / "ffmpeg", log};
        runner.Run(sides, &result);
      }
      // Added even after a failure, so that the report can say why the workflow has no figures.
      comparison.workflows.push_back(result);
    }
    comparison.startupChosen = Chosen(choice, kStartupKey);
    if (comparison.startupChosen) comparison.startup = CompareStartup(hostProgram, ffmpeg, one, log);
  } catch (const std::exception& error) {
    // File system errors, for example, end up here. Workflows already finished stay in the result,
    // but the report then prints only this failure.
    comparison.failure = error.what();
  }
  return comparison;
}

// Builds the whole report as one string and measures nothing itself.
std::string DescribeFfmpegComparison(const FfmpegComparison& c) {
  std::string text =
      "\nEnd to end against FFmpeg (wall time: medians of paired runs, the order swapped from "
      "pair to pair;\npeak resident MiB and minor page faults: minihost / FFmpeg; bytes: of the "
      "PNG files, minihost / FFmpeg):";
  if (!c.failure.empty()) return text + " not measured: " + c.failure + "\n";
  text += "\n";
  text += Row("workflow (frames, key)", "cores", "minihost", "ffmpeg", "ratio", "spread",
              "peak MiB", "page faults", "bytes", "targets");
  for (const WorkflowComparison& w : c.workflows) text += DescribeWorkflow(w);
  if (c.startupChosen) {
    const StartupComparison& s = c.startup;
    if (!s.measured) {
      text += "  start-up: not measured: " + s.failure + "\n";
    } else {
      // The verdict uses the median of the paired ratios, not the ratio of the two median times
      // shown beside it, so the two can differ slightly.
      const double ratio = Median(s.ratios);
      text += Row("start-up (--help / -version)", "1", Fixed(s.minihostSeconds, 3) + "s",
                  Fixed(s.ffmpegSeconds, 3) + "s", Fixed(ratio, 2), Spread(s.ratios),
                  Peaks(s.minihostPeakKiB, s.ffmpegPeakKiB),
                  std::to_string(s.minihostFaults) + " / " + std::to_string(s.ffmpegFaults), "",
                  ratio <= kStartupTarget ? "met" : "MISSED time");
    }
  }
  // Built from the same constants as the checks, so the printed limits follow any change to them.
  text += "  targets: time ratio <= " + Fixed(kTimeTarget, 2) + " on every core count (start-up <= " +
          Fixed(kStartupTarget, 2) + "), peak <= FFmpeg's + " +
          Fixed(kPeakAllowanceKiB / kKiBPerMiB, 0) + " MiB, bytes <= " + Fixed(kSizeTarget, 2) +
          ", the same pixels where FFmpeg can write them\n";
  return text;
}

}  // namespace bench

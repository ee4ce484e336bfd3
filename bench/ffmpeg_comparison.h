// The end-to-end comparison with FFmpeg: for every workflow of the table (comparison_workflows.h)
// both programs turn the same footage into the same output, minihost by rendering the field
// texture field by field, FFmpeg by separating the fields and weaving them again. The two
// commands run in pairs, the order swapped from pair to pair, so that a change in the machine's
// load falls on both; the figure is the median of the pairs' wall-time ratios. Once with every
// processor the benchmark may use (each program's default threading) and once on one processor
// (FFmpeg told to use one thread, minihost finding one processor); both programs are pinned
// alike, by the affinity they start with. Each side reports both
// programs' peak resident size and minor page faults, PNG outputs their bytes, and the outputs
// are decoded and compared. Start-up (`minihost --help` against `ffmpeg -version`) is compared
// on one processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/comparison_workflows.h"
#include "bench/output_comparison.h"

namespace bench {

struct ComparisonSide {
  int processors = 0;
  std::vector<double> ratios;        // minihost's wall time over FFmpeg's, pair by pair
  std::vector<double> minihostSeconds;
  std::vector<double> ffmpegSeconds;
  long minihostPeakKiB = 0;          // the largest peak resident size of minihost's runs
  long ffmpegPeakKiB = 0;
  std::vector<long> minihostFaults;  // minor page faults, run by run
  std::vector<long> ffmpegFaults;
};

struct WorkflowComparison {
  const Workflow* workflow = nullptr;
  int pairs = 0;
  std::string failure;               // why it was not measured; empty when it was
  std::vector<ComparisonSide> sides;
  uint64_t minihostBytes = 0;        // all output files of one run
  uint64_t ffmpegBytes = 0;
  PixelCheck pixels;
};

struct StartupComparison {
  bool measured = false;
  std::string failure;
  std::vector<double> ratios;
  double minihostSeconds = 0;        // medians
  double ffmpegSeconds = 0;
  long minihostPeakKiB = 0;
  long ffmpegPeakKiB = 0;
  long minihostFaults = 0;           // medians of the minor page faults
  long ffmpegFaults = 0;
};

// What to compare: the workflows by key (all of them and the start-up when empty) and the pairs
// of runs per side (each workflow's own count when 0).
struct ComparisonChoice {
  std::vector<std::string> keys;
  int pairs = 0;
};

// The choice from KESTRUM_BENCH_WORKFLOWS (keys separated by commas) and KESTRUM_BENCH_PAIRS;
// false with the reason in error when either holds what is no choice.
bool ChoiceFromEnvironment(ComparisonChoice* choice, std::string* error);

struct FfmpegComparison {
  std::string failure;               // why nothing was measured
  std::vector<WorkflowComparison> workflows;
  StartupComparison startup;
  bool startupChosen = false;
};

// Makes the footage with the ffmpeg program found on PATH and runs the chosen workflows.
FfmpegComparison CompareWithFfmpeg(const std::string& hostProgram,
                                   const ComparisonChoice& choice);

// The largest ratio of minihost's wall time to FFmpeg's that meets the target, on any number of
// processors: at most FFmpeg's time.
double TimeTarget();

// The targets that side of workflow missed, comma-separated (time, peak, bytes, pixels); empty
// when it met them all. Pixels count only where FFmpeg can write minihost's pixels.
std::string MissedTargets(const WorkflowComparison& workflow, const ComparisonSide& side);

// The figures as a table of text for the console.
std::string DescribeFfmpegComparison(const FfmpegComparison& comparison);

}  // namespace bench

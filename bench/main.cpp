// kestrum-bench: runs every benchmark (10 repetitions each, interleaved, unless told otherwise) and
// prints the ratio table of the performance targets from the medians of this one run, and the
// peak memory of rendering a 1920 × 1080 sequence.
// Google Benchmark's own flags all work (--benchmark_filter, --benchmark_format=json, ...);
// with a format other than the console the table goes to standard error, so that standard
// output stays valid JSON or CSV. Our own flags: --memory_report=true|false and
// --ffmpeg_comparison=true|false (each by default true when no --benchmark_filter is given).
// KESTRUM_BENCH_WORKFLOWS (keys separated by commas) chooses the workflows of the comparison with
// FFmpeg and KESTRUM_BENCH_PAIRS the paired runs of each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/benchmark_registry.h"
#include "bench/ffmpeg_comparison.h"
#include "bench/peak_memory.h"
#include "bench/ratio_reporter.h"
#include "bench/shared_data.h"

namespace {

// Many short repetitions of all benchmarks, run in a random interleaved order: a change in the
// machine's load during the run then spreads over both sides of every ratio instead of landing
// on one of them, and the medians sample the whole run.
constexpr const char* kRepetitionsFlag = "--benchmark_repetitions";
constexpr const char* kDefaultRepetitions = "--benchmark_repetitions=10";
constexpr const char* kMinTimeFlag = "--benchmark_min_time";
constexpr const char* kDefaultMinTime = "--benchmark_min_time=0.2";
constexpr const char* kInterleavingFlag = "--benchmark_enable_random_interleaving";
constexpr const char* kDefaultInterleaving = "--benchmark_enable_random_interleaving=true";
constexpr const char* kFilterFlag = "--benchmark_filter";
constexpr const char* kListFlag = "--benchmark_list_tests";
constexpr const char* kMemoryFlag = "--memory_report";
constexpr const char* kFfmpegFlag = "--ffmpeg_comparison";

// The value of --flag=value or --flag among the arguments; null when absent.
const char* FlagValue(const std::vector<char*>& args, const char* flag) {
  std::size_t length = std::strlen(flag);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (std::strncmp(args[i], flag, length) != 0) continue;
    if (args[i][length] == '=') return args[i] + length + 1;
    if (args[i][length] == '\0') return "true";
  }
  return nullptr;
}

bool IsTrue(const char* value) {
  return value != nullptr && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

// Takes one of our own flags out of the arguments (Google Benchmark rejects flags it does not
// know) and answers whether what it turns on runs: by default when no filter or list is asked.
bool TakeOwnFlag(std::vector<char*>& args, const char* flag) {
  const char* value = FlagValue(args, flag);
  bool run = value != nullptr ? IsTrue(value)
                              : FlagValue(args, kFilterFlag) == nullptr &&
                                    !IsTrue(FlagValue(args, kListFlag));
  std::size_t length = std::strlen(flag);
  std::erase_if(args, [flag, length](char* arg) {
    return std::strncmp(arg, flag, length) == 0 && (arg[length] == '=' || arg[length] == '\0');
  });
  return run;
}

// The two sides of every ratio run close together.
void RegisterAll() {
  using namespace bench;
  for (FrameSize size : {kStandardDefinition, kHighDefinition, kUltraHighDefinition}) {
    RegisterCopyBenchmarks(size);
    RegisterSeparateFieldsBenchmark(size);
    if (size != kUltraHighDefinition) RegisterFrameChangeBenchmarks(size);
  }
  for (FrameSize size : {kStandardDefinition, kHighDefinition}) {
    for (LookupOrder order : {LookupOrder::kScanline, LookupOrder::kRandom}) {
      RegisterRawReadBenchmark(size, order);
      RegisterMinimalLookupBenchmark(size, order);
      RegisterPlainLookupBenchmarks(size, order);
    }
    RegisterShadingBenchmarks(size);
  }
  RegisterRenderFieldBenchmarks(kStandardDefinition);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool memoryReport = TakeOwnFlag(args, kMemoryFlag);
  bool ffmpegComparison = TakeOwnFlag(args, kFfmpegFlag);
  bench::ComparisonChoice choice;
  std::string choiceError;
  if (ffmpegComparison && !bench::ChoiceFromEnvironment(&choice, &choiceError)) {
    std::cerr << "kestrum-bench: " << choiceError << "\n";
    return 1;
  }
  std::string defaults[] = {kDefaultRepetitions, kDefaultMinTime, kDefaultInterleaving};
  const char* flags[] = {kRepetitionsFlag, kMinTimeFlag, kInterleavingFlag};
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    if (FlagValue(args, flags[i]) == nullptr) args.push_back(defaults[i].data());
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);

  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterAll();

  std::string memoryText;
  if (memoryReport) {
    bench::PeakMemoryReport memory = bench::MeasurePeakMemory(MINIHOST_PROGRAM);
    memoryText = bench::DescribePeakMemory(memory);
    if (memory.measured) {
      benchmark::AddCustomContext("render_peak_rss_kib", std::to_string(memory.renderPeakKiB));
      benchmark::AddCustomContext("idle_peak_rss_kib", std::to_string(memory.idlePeakKiB));
      benchmark::AddCustomContext("frame_pixels_kib", std::to_string(memory.framePixelsKiB));
    }
  }

  std::string ffmpegText;
  if (ffmpegComparison) {
    ffmpegText =
        bench::DescribeFfmpegComparison(bench::CompareWithFfmpeg(MINIHOST_PROGRAM, choice));
  }

  benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
  bool console = dynamic_cast<benchmark::ConsoleReporter*>(display) != nullptr;
  std::ostream& tableStream = console ? std::cout : std::cerr;
  bench::RatioReporter reporter(display, tableStream);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  tableStream << memoryText << ffmpegText;
  bench::ReleaseSharedData();
  benchmark::Shutdown();
  return 0;
}

// kestrum-bench: runs every benchmark (at least 5 repetitions each unless told otherwise) and
// prints the ratio table of the performance targets from the medians of this one run.
// Google Benchmark's own flags all work (--benchmark_filter, --benchmark_format=json, ...);
// with a format other than the console the table goes to standard error, so that standard
// output stays valid JSON or CSV.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench/benchmark_registry.h"
#include "bench/ratio_reporter.h"
#include "bench/shared_data.h"

namespace {

constexpr const char* kRepetitionsFlag = "--benchmark_repetitions";
constexpr const char* kDefaultRepetitions = "--benchmark_repetitions=5";

bool HasFlag(int argc, char** argv, const char* flag) {
  std::size_t length = std::strlen(flag);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, length) == 0 &&
        (argv[i][length] == '=' || argv[i][length] == '\0')) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = kDefaultRepetitions;
  if (!HasFlag(argc, argv, kRepetitionsFlag)) args.push_back(repetitions.data());
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;

  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  bench::RegisterCopyBenchmarks();
  bench::RegisterRawReadBenchmarks();

  benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
  bool console = dynamic_cast<benchmark::ConsoleReporter*>(display) != nullptr;
  bench::RatioReporter reporter(display, console ? std::cout : std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::ReleaseSharedData();
  benchmark::Shutdown();
  return 0;
}

// A display reporter that passes every report on to the reporter chosen by --benchmark_format
// and keeps, for each benchmark, the median of its repetitions' CPU times. When the run ends it
// prints the table of RatioTargets() from those medians.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bench/ratio_targets.h"

namespace bench {

class RatioReporter final : public benchmark::BenchmarkReporter {
 public:
  // Takes ownership of display; the table goes to tableStream.
  RatioReporter(benchmark::BenchmarkReporter* display, std::ostream& tableStream);

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // The median CPU time of a benchmark in nanoseconds, when it ran without error.
  std::optional<double> MedianNanoseconds(const std::string& name) const;
  // The spread of its repetitions' CPU times (standard deviation over mean), when known.
  std::optional<double> Variation(const std::string& name) const;
  // Counts of the last table: targets met, and targets with both sides measured.
  int TargetsMet() const { return met; }
  int TargetsMeasured() const { return measured; }

 private:
  struct Measurements {
    std::optional<double> median;  // the median aggregate, when repetitions made one
    std::optional<double> cv;      // the coefficient of variation of the repetitions
    std::vector<double> times;     // single runs, for a median when no aggregate came
    int repetitions = 0;
    std::string error;
  };

  void PrintTable();

  std::unique_ptr<benchmark::BenchmarkReporter> display;
  std::ostream& table;
  std::map<std::string, Measurements> measurements;
  int met = 0;
  int measured = 0;
};

}  // namespace bench

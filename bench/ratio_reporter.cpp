/*
 * Collects CPU times by benchmark name while runs are reported, hands the same runs to the wrapped
 * display reporter, and at the end divides medians and compares the ratios with their limits.
 * ReportRuns fills the measurements map; Finalize lets PrintTable read it through
 * MedianNanoseconds and Variation. Times are stored in nanoseconds, so benchmarks reported in
 * different units can be divided. The map is never cleared, so results for one name add up over
 * successive ReportRuns calls.
 */
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr double kNanosecondsPerMicrosecond = 1e3;
constexpr int kNameWidth = 37;
constexpr int kMedianWidth = 13;
constexpr int kVariationWidth = 5;

double ToNanoseconds(double value, benchmark::TimeUnit unit) {
  // The multiplier is the number of units in a second, so dividing by it gives seconds: 250 us /
  // 1e6 * 1e9 = 250000 ns.
  return value / benchmark::GetTimeUnitMultiplier(unit) * kNanosecondsPerSecond;
}

// Takes a copy, because sorting must not reorder the stored times. The values must not be empty,
// or the even case would index before the start; MedianNanoseconds checks that first. An even
// count averages the middle two: {3, 1, 2, 10} gives (2 + 3) / 2 = 2.5.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string FormatMicroseconds(std::optional<double> nanoseconds) {
  if (!nanoseconds) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f us", *nanoseconds / kNanosecondsPerMicrosecond);
  return text;
}

std::string FormatPercent(std::optional<double> fraction) {
  if (!fraction) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f%%", *fraction * 100.0);
  return text;
}

std::string Padded(const std::string& text, int width) {
  std::string out = text;
  // Longer text is kept whole and pushes the row to the right. The test also keeps the unsigned
  // subtraction from wrapping.
  if (static_cast<int>(out.size()) < width) out.append(width - out.size(), ' ');
  return out;
}

std::string LeftPadded(const std::string& text, int width) {
  std::string out = text;
  if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), ' ');
  return out;
}

}  // namespace

RatioReporter::RatioReporter(benchmark::BenchmarkReporter* displayReporter,
                             std::ostream& tableStream)
    : display(displayReporter), table(tableStream) {}

bool RatioReporter::ReportContext(const Context& context) {
  return display->ReportContext(context);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // The run name carries no aggregate suffix, so single runs and their aggregates share an
    // entry. The entry is made even for a failed run, which is how PrintTable tells a benchmark
    // that failed from one that did not run.
    Measurements& m = measurements[run.run_name.str()];
    if (run.error_occurred) {
      // One failed repetition is enough to withhold the median of the whole benchmark, even if
      // others delivered times.
      m.error = run.error_message;
      continue;
    }
    if (run.run_type == Run::RT_Aggregate) {
      if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime) {
        m.median = ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
        m.repetitions = static_cast<int>(run.repetitions);
      } else if (run.aggregate_name == "cv" && run.aggregate_unit == benchmark::kPercentage) {
        // Read raw, since GetAdjustedCPUTime would scale the fraction by the time unit.
        m.cv = run.cpu_accumulated_time;  // a fraction, not a time
      }
    } else {
      m.times.push_back(ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit));
    }
  }
  display->ReportRuns(runs);
}

void RatioReporter::Finalize() {
  // The display finishes first, so that its closing output does not land after the table when both
  // write to the same stream.
  display->Finalize();
  PrintTable();
}

std::optional<double> RatioReporter::MedianNanoseconds(const std::string& name) const {
  auto found = measurements.find(name);
  if (found == measurements.end() || !found->second.error.empty()) return std::nullopt;
  if (found->second.median) return found->second.median;
  if (found->second.times.empty()) return std::nullopt;
  return MedianOf(found->second.times);
}

std::optional<double> RatioReporter::Variation(const std::string& name) const {
  auto found = measurements.find(name);
  if (found == measurements.end()) return std::nullopt;
  return found->second.cv;
}

void RatioReporter::PrintTable() {
  met = 0;
  measured = 0;
  int repetitions = 0;
  for (const auto& [name, m] : measurements) {
    int n = m.median ? m.repetitions : static_cast<int>(m.times.size());
    // Zero means that no count has been found yet, and entries without times are passed over:
    // counts of 5, 0 and 3 give 3.
    if (n > 0 && (repetitions == 0 || n < repetitions)) repetitions = n;
  }
  table << "\nRatios of median CPU times, this run (fewest repetitions behind a median: "
        << repetitions << "; cv: standard deviation over mean of the repetitions)\n";
  table << Padded("benchmark", kNameWidth) << LeftPadded("median", kMedianWidth)
        << LeftPadded("cv", kVariationWidth) << "   " << Padded("reference", kNameWidth)
        << LeftPadded("median", kMedianWidth) << LeftPadded("cv", kVariationWidth)
        << LeftPadded("ratio", 8) << LeftPadded("target", 10) << "  result\n";
  int skipped = 0;
  for (const RatioTarget& target : RatioTargets()) {
    // A filtered run leaves out the targets of which neither side ran.
    if (measurements.count(target.numerator) == 0 && measurements.count(target.denominator) == 0) {
      ++skipped;
      continue;
    }
    std::optional<double> top = MedianNanoseconds(target.numerator);
    std::optional<double> bottom = MedianNanoseconds(target.denominator);
    std::string ratioText = "-";
    std::string result = "not measured";
    // A zero reference cannot be divided by, so such a row stays "not measured" and is left out of
    // both counts.
    if (top && bottom && *bottom > 0.0) {
      double ratio = *top / *bottom;
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", ratio);
      ratioText = text;
      ++measured;
      // The unrounded ratio is compared and the limit itself passes. A ratio of 1.1004 against 1.1
      // therefore prints as 1.100 and is still MISSED.
      bool ok = ratio <= target.limit;
      if (ok) ++met;
      result = ok ? "met" : "MISSED";
    } else {
      // The denominator comes second, so its error is the one shown when both sides failed.
      for (const std::string* side : {&target.numerator, &target.denominator}) {
        auto found = measurements.find(*side);
        if (found != measurements.end() && !found->second.error.empty()) {
          result = "not measured: " + found->second.error;
        }
      }
    }
    char limit[32];
    std::snprintf(limit, sizeof limit, "<= %.2f", target.limit);
    table << Padded(target.numerator, kNameWidth)
          << LeftPadded(FormatMicroseconds(top), kMedianWidth)
          << LeftPadded(FormatPercent(Variation(target.numerator)), kVariationWidth) << "   "
          << Padded(target.denominator, kNameWidth)
          << LeftPadded(FormatMicroseconds(bottom), kMedianWidth)
          << LeftPadded(FormatPercent(Variation(target.denominator)), kVariationWidth)
          << LeftPadded(ratioText, 8) << LeftPadded(limit, 10) << "  " << result << "\n";
  }
  table << "Targets met: " << met << " of " << measured << " measured (" << RatioTargets().size()
        << " in all";
  if (skipped > 0) table << ", " << skipped << " left out because neither side ran";
  table << ")\n";
  table.flush();
}

}  // namespace bench

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/ffmpeg_comparison.h"

namespace {

constexpr long kMiB = 1024;  // in KiB

struct Case {
  const char* name;
  int processors;
  std::vector<double> ratios;
  long peakKiB;         // minihost's; FFmpeg's is 100 MiB
  uint64_t bytes;       // minihost's; FFmpeg's is 1000 (0: no PNG output)
  bool samePixels;
  bool pixelsMayDiffer;  // FFmpeg cannot write minihost's pixels
  bool writesNothing;
  const char* missed;
};

// One workflow side's verdict from its figures: every target on its own, at its bounds, and
// together.
TEST(ComparisonTargets, MissedTargetsNamesEveryTargetMissed) {
  const Case cases[] = {
      {"all met", 8, {0.9}, 150 * kMiB, 900, true, false, false, ""},
      {"as fast as FFmpeg", 8, {1.0}, 100 * kMiB, 1000, true, false, false, ""},
      {"slower on several cores", 8, {1.1}, 100 * kMiB, 1000, true, false, false, "time"},
      {"as slow on one core", 1, {1.1}, 100 * kMiB, 1000, true, false, false, ""},
      {"twice as slow on one core", 1, {2.0}, 100 * kMiB, 1000, true, false, false, ""},
      {"slower still on one core", 1, {2.1}, 100 * kMiB, 1000, true, false, false, "time"},
      {"median of an odd count", 8, {0.8, 0.9, 1.9}, 100 * kMiB, 1000, true, false, false, ""},
      {"median of an even count", 8, {0.9, 1.2}, 100 * kMiB, 1000, true, false, false, "time"},
      {"peak at the allowance", 8, {1.0}, 228 * kMiB, 1000, true, false, false, ""},
      {"peak past the allowance", 8, {1.0}, 228 * kMiB + 1, 1000, true, false, false, "peak"},
      {"larger files", 8, {1.0}, 100 * kMiB, 1001, true, false, false, "bytes"},
      {"no files to weigh", 8, {1.0}, 100 * kMiB, 0, true, false, false, ""},
      {"other pixels", 8, {1.0}, 100 * kMiB, 1000, false, false, false, "pixels"},
      {"other pixels FFmpeg cannot match", 8, {1.0}, 100 * kMiB, 1000, false, true, false, ""},
      {"no output to compare", 8, {1.0}, 100 * kMiB, 0, false, false, true, ""},
      {"everything missed", 8, {3.0}, 400 * kMiB, 2000, false, false, false,
       "time, peak, bytes, pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bench::Workflow workflow;
    workflow.output = c.writesNothing ? bench::OutputKind::kNothing : bench::OutputKind::kPngFrames;
    if (c.pixelsMayDiffer) workflow.differentPixelsReason = "a reason";
    bench::WorkflowComparison comparison;
    comparison.workflow = &workflow;
    comparison.minihostBytes = c.bytes;
    comparison.ffmpegBytes = c.bytes > 0 ? 1000 : 0;
    comparison.pixels.same = c.samePixels;
    bench::ComparisonSide side;
    side.processors = c.processors;
    side.ratios = c.ratios;
    side.minihostPeakKiB = c.peakKiB;
    side.ffmpegPeakKiB = 100 * kMiB;
    EXPECT_EQ(bench::MissedTargets(comparison, side), c.missed);
  }
}

TEST(ComparisonTargets, OneCoreMayTakeTwiceFfmpegsTime) {
  EXPECT_EQ(bench::TimeTarget(1), 2.0);
  for (const int processors : {2, 7, 15, 64}) EXPECT_EQ(bench::TimeTarget(processors), 1.0);
}

}  // namespace

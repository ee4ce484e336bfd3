/*
 * Checks the verdicts and the printed table of the comparison with figures set by hand, so nothing
 * is measured here. The first test varies one figure at a time around each target's bound and
 * compares the names of the missed targets. The second builds a comparison of three workflow
 * entries and the start-up, prints it, cuts the text into lines and looks for lines that hold all
 * the expected parts, so column widths do not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/ffmpeg_comparison.h"

namespace {

constexpr long kMiB = 1024;  // in KiB

// One row of figures for minihost; FFmpeg's stay fixed, so each row shows which side of a bound it
// falls on.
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
  // The median decides the time: {0.8, 0.9, 1.9} gives 0.9 and passes although its mean is 1.2,
  // while {0.9, 1.2} gives 1.05 and misses. For the peak, 228 MiB against FFmpeg's 100 MiB still
  // passes and one KiB more does not.
  const Case cases[] = {
      {"all met", 8, {0.9}, 150 * kMiB, 900, true, false, false, ""},
      {"as fast as FFmpeg", 8, {1.0}, 100 * kMiB, 1000, true, false, false, ""},
      {"slower on several cores", 8, {1.1}, 100 * kMiB, 1000, true, false, false, "time"},
      {"as fast on one core", 1, {1.0}, 100 * kMiB, 1000, true, false, false, ""},
      {"slower on one core", 1, {1.1}, 100 * kMiB, 1000, true, false, false, "time"},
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
    // A reason set here excuses differing pixels; without one, the same figures miss the pixel
    // target.
    if (c.pixelsMayDiffer) workflow.differentPixelsReason = "a reason";
    bench::WorkflowComparison comparison;
    comparison.workflow = &workflow;
    comparison.minihostBytes = c.bytes;
    // Without PNG output both sides have 0 bytes, and the size target must then not count as
    // missed.
    comparison.ffmpegBytes = c.bytes > 0 ? 1000 : 0;
    comparison.pixels.same = c.samePixels;
    bench::ComparisonSide side;
    side.processors = c.processors;
    side.ratios = c.ratios;
    side.minihostPeakKiB = c.peakKiB;
    side.ffmpegPeakKiB = 100 * kMiB;
    // The names are compared as one text, so their order (time, peak, bytes, pixels) and the
    // separator count as well.
    EXPECT_EQ(bench::MissedTargets(comparison, side), c.missed);
  }
}

// A side with one run whose times agree with its ratio: 1.5 gives 3 s for minihost against
// FFmpeg's fixed 2 s. The peaks of 300 and 200 MiB stay within the allowance, so only the time can
// decide a side's verdict.
bench::ComparisonSide Side(int processors, double ratio) {
  bench::ComparisonSide side;
  side.processors = processors;
  side.ratios = {ratio};
  side.minihostSeconds = {ratio * 2};
  side.ffmpegSeconds = {2};
  side.minihostPeakKiB = 300 * kMiB;
  side.ffmpegPeakKiB = 200 * kMiB;
  side.minihostFaults = {1234};
  side.ffmpegFaults = {5678};
  return side;
}

// Only text ended by a newline becomes a line; a rest after the last newline is left out.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The line that holds every part, or nothing.
std::string LineWith(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
  for (const std::string& line : lines) {
    // The parts may stand in any order, and the first line holding them all is taken.
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return line;
  }
  return {};
}

// Each side of a workflow is judged by its own core count's target, and every workflow, measured
// or not, and the start-up have their lines.
TEST(ComparisonTargets, TheTableJudgesEverySideByItsOwnTarget) {
  bench::Workflow pngs;
  pngs.key = "pngs";
  pngs.title = "PNG to PNG";
  pngs.frames = 60;
  // Copied after the frame count is set, so the movies have 60 frames too.
  bench::Workflow movies = pngs;
  movies.key = "movies";
  movies.title = "movie to movie";
  movies.differentPixelsReason = "the conversions round otherwise";
  bench::FfmpegComparison comparison;
  bench::WorkflowComparison measured;
  // The comparison holds only a pointer, so the workflows must outlive the call that prints the
  // table.
  measured.workflow = &pngs;
  // The same workflow misses on 8 cores with 1.5 and passes on one with 0.9, so a verdict shared
  // by both sides would fail the test.
  measured.sides = {Side(8, 1.5), Side(1, 0.9)};
  measured.minihostBytes = 900;
  measured.ffmpegBytes = 1000;
  measured.pixels = {true, "every frame holds the same pixels in both outputs"};
  bench::WorkflowComparison differing = measured;
  differing.workflow = &movies;
  differing.sides = {Side(8, 0.5)};
  differing.pixels = {false, "the outputs differ"};
  bench::WorkflowComparison failed;
  failed.workflow = &pngs;
  // This entry has no sides; its line must give the failure in place of figures.
  failed.failure = "minihost failed on 8 cores: out of disk";
  comparison.workflows = {measured, differing, failed};
  comparison.startupChosen = true;
  comparison.startup.measured = true;
  comparison.startup.ratios = {0.5};
  comparison.startup.minihostSeconds = 0.04;
  comparison.startup.ffmpegSeconds = 0.08;
  comparison.startup.minihostFaults = 111;
  comparison.startup.ffmpegFaults = 222;
  const std::vector<std::string> lines = Lines(bench::DescribeFfmpegComparison(comparison));
  // On this line the time ratio is 1.50, and 0.90 is the ratio of the bytes, 900 / 1000.
  EXPECT_NE(LineWith(lines, {"PNG to PNG (60, pngs)", " 8 ", "3.00s", "2.00s", "1.50",
                             "300 / 200", "1234 / 5678", "0.90", "MISSED time"}),
            "");
  EXPECT_NE(LineWith(lines, {" 1 ", "1.80s", "0.90", "met"}), "");
  EXPECT_NE(LineWith(lines, {"pixels: every frame holds the same pixels"}), "");
  // The pixels differ here, yet the side is met because the workflow gives a reason for it.
  EXPECT_NE(LineWith(lines, {"movie to movie (60, movies)", "0.50", "met"}), "");
  EXPECT_NE(LineWith(lines, {"pixels: the outputs differ",
                             "(not a target: the conversions round otherwise)"}),
            "");
  EXPECT_NE(LineWith(lines, {"PNG to PNG (60, pngs): not measured: minihost failed on 8 cores: "
                             "out of disk"}),
            "");
  EXPECT_NE(LineWith(lines, {"start-up", "0.040s", "0.080s", "0.50", "111 / 222", "met"}), "");
}

}  // namespace

// The end-to-end comparison with FFmpeg: both programs turn the same 1920 × 1080 interlaced
// clip (60 frames that FFmpeg makes from its testsrc2 source at 50 fields per second, woven
// top field first) into 8-bit RGBA PNG frames of the same pixels, minihost by rendering the
// field texture field by field, FFmpeg by separating and weaving the fields again. The two
// commands run in pairs, the order swapped from pair to pair, so that a change in the
// machine's load falls on both; the figure is the median of the pairs' wall-time ratios. Once
// with every processor the benchmark may use (each program's default threading) and once on
// one processor (FFmpeg told to use one thread, minihost finding one processor). Each side
// reports both programs' peak resident size and page faults; start-up (`minihost --help`
// against `ffmpeg -version`) is compared on one processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ComparisonSide {
  std::string name;                  // "all cores", "one core"
  int processors = 0;
  std::vector<double> ratios;        // minihost's wall time over FFmpeg's, pair by pair
  std::vector<double> minihostSeconds;
  std::vector<double> ffmpegSeconds;
  long minihostPeakKiB = 0;          // the largest peak resident size of minihost's runs
  long ffmpegPeakKiB = 0;
  std::vector<long> minihostFaults;  // minor page faults, run by run
  std::vector<long> ffmpegFaults;
  double target = 0;                 // the largest ratio that meets the target
};

struct FfmpegComparison {
  bool measured = false;
  std::string failure;               // why not
  int frames = 0;
  int width = 0;
  int height = 0;
  std::vector<ComparisonSide> sides;
  uint64_t minihostBytes = 0;        // all output files of one run
  uint64_t ffmpegBytes = 0;
  double sizeTarget = 0;
  bool samePixels = false;           // the two outputs' frames decode to the same pixels
  std::string pixelFailure;
  // Start-up: `minihost --help` against `ffmpeg -version` on one processor, paired runs.
  std::vector<double> startupRatios;
  double startupMinihostSeconds = 0;  // medians
  double startupFfmpegSeconds = 0;
};

// Makes the clip with the ffmpeg program found on PATH and runs pairs of renders per side.
FfmpegComparison CompareWithFfmpeg(const std::string& hostProgram, int pairs);

// The figures as lines of text for the console, in the manner of the ratio table.
std::string DescribeFfmpegComparison(const FfmpegComparison& comparison);

}  // namespace bench

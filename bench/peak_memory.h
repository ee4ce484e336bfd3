// The memory that rendering costs: the peak resident size of the host program rendering 100
// fields of a 1920 × 1080 sequence, beside the program's own peak when it renders nothing and
// the size of one frame's pixels. The texture keeps one frame, separated in place, and the
// filter's tables; the figure shows that nothing grows with the number of frames or fields.
#pragma once

#include <string>

namespace bench {

struct PeakMemoryReport {
  bool measured = false;
  std::string failure;              // why it was not measured
  long renderPeakKiB = 0;           // peak resident size of the render
  long idlePeakKiB = 0;             // peak resident size of `minihost classes`
  // The same render in a child of this program with the host's decoded-frame cache off: what the
  // render adds to the resident size the child started with (0 when it could not run).
  long uncachedGrowthKiB = 0;
  std::string uncachedFailure;
  long framePixelsKiB = 0;          // one frame's 16-bit RGBA pixels
  int fields = 0;
  int width = 0;
  int height = 0;
};

// Writes the footage into a temporary folder and runs the host program on it.
PeakMemoryReport MeasurePeakMemory(const std::string& hostProgram);

// The report as lines of text for the console.
std::string DescribePeakMemory(const PeakMemoryReport& report);

}  // namespace bench

// Runs a program as a child of the benchmark for an end-to-end measurement: its
// wall time, its exit status, its peak resident size and its page faults.
#pragma once

#include <sched.h>

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  int status = -1; // exit status, or -1 when it did not run or end normally
  double seconds = 0;
  long peakKiB =
      0; // the kernel's high-water mark of the ended child, in kibibytes
  long minorFaults = 0; // page faults served without reading from the disk
};

// Runs arguments (the program's full path first) with standard input empty and
// standard output and error appended to logFile, on processors when given.
// The program is started by the benchmark's launcher (bench/launcher), so that
// its peak resident size counts none of the benchmark's own memory: Linux
// charges a program with the peak of the process image that it replaced.
ChildRun RunChild(const std::vector<std::string> &arguments,
                  const std::string &logFile,
                  const cpu_set_t *processors = nullptr);

// The last line of file that is not empty.
std::string LastLine(const std::string &file);

} // namespace bench

// A one-line progress bar on a terminal; silent when the stream is not one.
#pragma once

#include <cstdint>
#include <cstdio>

namespace minihost {

class ProgressBar {
 public:
  // Draws on stream when it is a terminal; total is the number of steps.
  ProgressBar(std::FILE* stream, int64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Step();
  // Clears the bar's line, so that what follows starts at the line's beginning.
  void Finish();

 private:
  void Draw() const;

  std::FILE* stream;
  int64_t total;
  int64_t done = 0;
  bool shown;
  bool finished = false;
};

}  // namespace minihost

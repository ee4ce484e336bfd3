// A one-line progress bar on a terminal, with the rate and the time left; silent when the
// stream is not one.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace minihost {

// The bar's text after done of total steps in elapsed seconds:
// "[#####...] 12/60  4.0 fps, 0:12 left". The rate and the time left appear once a step is done
// and some time has passed; the time left is the remaining steps at the rate so far.
std::string ProgressText(int64_t done, int64_t total, double elapsedSeconds);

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
  mutable size_t drawnLength = 0;  // the length of the text on the line now
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace minihost

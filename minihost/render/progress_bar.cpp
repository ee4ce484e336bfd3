/*
 * Redraws one terminal line in place by starting each print with a carriage return and flushing
 * it.
 */
#include "minihost/render/progress_bar.h"

#include <unistd.h>

#include <string>

namespace minihost {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

// A total of at least 1 keeps Draw from dividing by zero.
ProgressBar::ProgressBar(std::FILE* s, int64_t steps)
    : stream(s), total(steps > 0 ? steps : 1), shown(isatty(fileno(s)) != 0) {
  Draw();
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Step() {
  if (done < total) ++done;
  Draw();
}

void ProgressBar::Finish() {
  if (!shown || finished) return;
  finished = true;
  // Blanks 72 columns: the 40 of the bar, brackets and space, and 29 for the counts.
  std::fprintf(stream, "\r%*s\r", kBarWidth + 32, "");
  std::fflush(stream);
}

void ProgressBar::Draw() const {
  if (!shown || finished) return;
  // Multiplying first keeps the fraction: 3 of 7 steps fill 120 / 7 = 17 cells.
  int filled = static_cast<int>(done * kBarWidth / total);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(stream, "\r[%s] %lld/%lld", bar.c_str(), static_cast<long long>(done),
               static_cast<long long>(total));
  std::fflush(stream);
}

}  // namespace minihost

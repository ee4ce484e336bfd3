/*
 * Builds the bar's text from a step count and the elapsed time, and redraws it in place on one
 * terminal line. The constructor draws the empty bar, each Step redraws it, and Finish blanks the
 * line and stops further drawing. Each draw leaves its text length for the next draw or Finish to
 * cover.
 */
#include "minihost/render/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace minihost {

namespace {

constexpr int kBarWidth = 40;
// A rate measured over less than this is noise.
constexpr double kShortestMeasure = 0.05;
// The longest time left shown; beyond it the figure says nothing useful.
constexpr double kLongestShown = 99.0 * 3600.0;

// "1:05", "1:02:03".
std::string Duration(double seconds) {
  // Rounded up, so that time still left does not show as 0:00: 64.2 seconds becomes 65, shown as
  // "1:05".
  const long long whole = static_cast<long long>(std::ceil(seconds));
  const long long hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
  char text[32];
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, secs);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, secs);
  }
  return text;
}

}  // namespace

std::string ProgressText(int64_t done, int64_t total, double elapsedSeconds) {
  if (total < 1) total = 1;
  if (done < 0) done = 0;
  if (done > total) done = total;
  // Rounds down, so the bar is full only when done equals total: 12 of 60 fills 12 × 40 / 60 = 8
  // cells, 59 of 60 fills 39.
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::string text = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                     std::to_string(done) + "/" + std::to_string(total);
  // With no step done the rate would be zero and the division for the time left meaningless. The
  // negated comparison also turns away a NaN time.
  if (done == 0 || !(elapsedSeconds >= kShortestMeasure)) return text;
  const double rate = static_cast<double>(done) / elapsedSeconds;
  char figures[64];
  std::snprintf(figures, sizeof figures, "  %.1f fps", rate);
  text += figures;
  // 12 of 60 steps in 3 seconds is 4 a second, so the other 48 take 12 seconds.
  const double left = static_cast<double>(total - done) / rate;
  if (done < total && left <= kLongestShown) text += ", " + Duration(left) + " left";
  return text;
}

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
  // The destructor calls this too, so a second call must leave alone whatever was printed on the
  // line since the first.
  if (!shown || finished) return;
  finished = true;
  std::fprintf(stream, "\r%*s\r", static_cast<int>(drawnLength), "");
  std::fflush(stream);
}

void ProgressBar::Draw() const {
  if (!shown || finished) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string text = ProgressText(done, total, elapsed);
  // Padded to the previous text's length so that a shorter one leaves nothing of it.
  std::fprintf(stream, "\r%-*s", static_cast<int>(std::max(text.size(), drawnLength)),
               text.c_str());
  drawnLength = text.size();
  std::fflush(stream);
}

}  // namespace minihost

// The progress bar's text: the bar, the counts, and once measurable the rate and the time left.
#include "minihost/render/progress_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using minihost::ProgressText;

TEST(ProgressText, ShowsTheRateAndTheTimeLeftOnceMeasurable) {
  struct Case {
    int64_t done, total;
    double elapsed;
    std::string tail;  // what follows the bar
  };
  for (const Case& c : {
           Case{0, 60, 0.0, " 0/60"},                       // nothing done: no rate yet
           Case{3, 60, 0.01, " 3/60"},                      // too soon to measure
           Case{12, 60, 3.0, " 12/60  4.0 fps, 0:12 left"},
           Case{1, 7200, 1.0, " 1/7200  1.0 fps, 1:59:59 left"},
           Case{60, 60, 15.0, " 60/60  4.0 fps"},           // finished: no time left
           Case{1, 1000000000, 100000.0, " 1/1000000000  0.0 fps"},  // too far to say
           Case{80, 60, 1.0, " 60/60  60.0 fps"},           // counts past the total stop there
       }) {
    const std::string text = ProgressText(c.done, c.total, c.elapsed);
    const std::string bar = text.substr(0, text.find(']') + 1);
    EXPECT_EQ(bar.size(), 42u) << text;
    EXPECT_EQ(text.substr(bar.size()), c.tail) << text;
  }
  EXPECT_EQ(ProgressText(30, 60, 1.0).substr(0, 22), "[####################.");
}

}  // namespace

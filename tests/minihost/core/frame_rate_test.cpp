// Frame rates: read from the command line's forms, the ticks per frame each runs at (4800
// ticks a second, the 1000/1001 rates at their whole-number neighbour's), and written back.
#include "minihost/core/frame_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using minihost::FrameRate;

struct RateCase {
  const char* text;
  std::optional<FrameRate> rate;
  std::optional<int> ticks;  // ticks per frame of the rate
  const char* written;       // FrameRateText of the rate
};

TEST(FrameRateTest, ParsesRunsAtTicksAndWritesBack) {
  const RateCase cases[] = {
      {"23.976", FrameRate{24000, 1001}, 200, "24000/1001"},
      {"24", FrameRate{24, 1}, 200, "24"},
      {"25", FrameRate{25, 1}, 192, "25"},
      {"29.97", FrameRate{30000, 1001}, 160, "30000/1001"},
      {"30", FrameRate{30, 1}, 160, "30"},
      {"50", FrameRate{50, 1}, 96, "50"},
      {"59.94", FrameRate{60000, 1001}, 80, "60000/1001"},
      {"60", FrameRate{60, 1}, 80, "60"},
      {"30000/1001", FrameRate{30000, 1001}, 160, "30000/1001"},
      {"50/2", FrameRate{25, 1}, 192, "25"},        // reduced
      {"2400/1", FrameRate{2400, 1}, 2, "2400"},     // the fewest ticks a frame can have
      {"15000/1001", FrameRate{15000, 1001}, 320, "15000/1001"},
      {"7", FrameRate{7, 1}, std::nullopt, "7"},     // 4800 / 7 ticks is not whole
      {"4800", FrameRate{4800, 1}, 1, "4800"},       // one tick: too few for two fields
      {"1/10", FrameRate{1, 10}, 48000, "1/10"},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<FrameRate> rate = minihost::ParseFrameRate(c.text);
    ASSERT_EQ(rate, c.rate);
    EXPECT_EQ(minihost::TicksPerFrameOfRate(*rate), c.ticks);
    EXPECT_EQ(minihost::FrameRateText(*rate), c.written);
  }
}

TEST(FrameRateTest, RefusesWhatIsNoRate) {
  for (const char* text : {"", "0", "-25", "25.0", "29.970", "30/0", "0/1", "/1", "30/", "1/-2",
                           "abc", "25 ", " 25", "2.5e1", "99999999999/1", "1/2/3"}) {
    EXPECT_EQ(minihost::ParseFrameRate(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(FrameRateTest, RateOfTicksIsInLowestTerms) {
  EXPECT_EQ(minihost::FrameRateOfTicks(160), (FrameRate{30, 1}));
  EXPECT_EQ(minihost::FrameRateOfTicks(192), (FrameRate{25, 1}));
  EXPECT_EQ(minihost::FrameRateOfTicks(7), (FrameRate{4800, 7}));
  EXPECT_EQ(minihost::FrameRateOfTicks(9600), (FrameRate{1, 2}));
}

}  // namespace

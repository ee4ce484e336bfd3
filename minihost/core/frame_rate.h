// Frame rates as whole-number fractions (25/1, 30000/1001), and the ticks per frame of the
// time line (4800 ticks per second) that a rate runs at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minihost {

struct FrameRate {
  int32_t num = 0;  // frames ...
  int32_t den = 1;  // ... per this many seconds; both positive and in lowest terms
  bool operator==(const FrameRate&) const = default;
};

// The rate in lowest terms, when num and den are both positive; else nothing.
std::optional<FrameRate> ReducedFrameRate(int64_t num, int64_t den);

// A rate as the command line gives it: one of the video rates by name ("23.976", "24", "25",
// "29.97", "30", "50", "59.94", "60"), a whole number of frames per second, or "N/D".
std::optional<FrameRate> ParseFrameRate(const std::string& text);

// The time line's ticks per frame at a rate: 4800 / rate when that is whole, and for the video
// rates of 1000/1001 (24000/1001, 30000/1001, 60000/1001, ...) the ticks of their whole-number
// neighbour, as video hosts count them. Nothing when the rate has no whole number of ticks.
std::optional<int> TicksPerFrameOfRate(const FrameRate& rate);

// The rate of a time line of ticks per frame: 4800 / ticks in lowest terms (ticks above 0).
FrameRate FrameRateOfTicks(int ticksPerFrame);

// "25" for a whole-number rate, else "N/D" ("30000/1001"), as FFmpeg writes rates.
std::string FrameRateText(const FrameRate& rate);

}  // namespace minihost

/*
 * Turns a time into a frame number: the scaled time since the start is held to the 32-bit range,
 * measured against the sequence's length in ticks, and the end condition then picks the frame. No
 * state is kept between calls.
 */
#include "minihost/plainmap/plain_frame_timing.h"

#include <cmath>
#include <limits>

namespace minihost {

namespace {

constexpr double kInt32Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();

// (t − start) × rate, truncated toward zero, saturated to the 32-bit range.
int64_t Elapsed(const SequenceTiming& timing, TimeTicks t) {
  double scaled = static_cast<double>(int64_t{t} - timing.startTime) * timing.playbackRate;
  // NaN must leave here: it fails both range tests below, and casting it to an integer is
  // undefined.
  if (std::isnan(scaled)) return 0;
  if (scaled <= kInt32Min) return static_cast<int64_t>(kInt32Min);
  if (scaled >= kInt32Max) return static_cast<int64_t>(kInt32Max);
  return static_cast<int64_t>(scaled);
}

// The built-in remainder takes the sign of a: for a = −160 and b = 480 it is −160, which becomes
// 320. b must be positive.
int64_t NonNegativeRemainder(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

}  // namespace

int32_t FrameForTime(const SequenceTiming& timing, TimeTicks t, int32_t tpf) {
  int64_t count = int64_t{timing.lastFrame} - timing.firstFrame + 1;
  // Keeps duration above zero for the divisions below.
  if (count <= 0 || tpf <= 0) return timing.firstFrame;
  int64_t elapsed = Elapsed(timing, t);
  int64_t duration = count * tpf;
  switch (timing.endCondition) {
    case kPlainEndLoop:
      return static_cast<int32_t>(NonNegativeRemainder(elapsed, duration) / tpf);
    case kPlainEndPingPong: {
      int64_t offset = NonNegativeRemainder(elapsed, duration) / tpf;
      // The cycle as a truncated quotient: every elapsed time strictly inside (−duration,
      // duration) runs forward.
      int64_t cycle = elapsed / duration;
      // Frames 0 to 2 at 160 ticks: elapsed 640 is cycle 1, offset 1, so frame 0 + 2 − 1 = 1. The
      // end frame shows twice at the turn, at 320 and at 480.
      if (cycle % 2 == 0) return static_cast<int32_t>(offset);
      return static_cast<int32_t>(int64_t{timing.firstFrame} + timing.lastFrame - offset);
    }
    case kPlainEndHold:
      if (elapsed < 0) return timing.firstFrame;
      if (elapsed >= duration) return timing.lastFrame;
      return static_cast<int32_t>(elapsed / tpf);
    default:
      return 0;
  }
}

}  // namespace minihost

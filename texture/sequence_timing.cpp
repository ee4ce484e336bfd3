// Which frame of the sequence a time shows, and in which half of that frame's duration it falls.
#include <cstdint>
#include <limits>

#include "host/ticks.h"
#include "texture/Kestrum.h"

int32_t CurrentFieldParity = 0;

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// Remainder in [0, b) for b > 0.
int64_t NonNegativeRemainder(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// Quotient rounded toward negative infinity, for b > 0.
int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int32_t ClampToInt32(int64_t value) {
  if (value > kInt32Max) return static_cast<int32_t>(kInt32Max);
  if (value < kInt32Min) return static_cast<int32_t>(kInt32Min);
  return static_cast<int32_t>(value);
}

// The sequence's own time at t, in ticks. Times a whole 32-bit range apart are subtracted
// exactly (in 64 bits) instead of wrapping round; the scaled value is truncated toward zero and
// saturates at the ends of the 32-bit range, and a NaN product (a NaN rate, or an infinite rate
// at the start time itself) counts as elapsed 0.
int32_t ElapsedTicks(TimeTicks t, TimeTicks start, float rate) {
  const double scaled =
      static_cast<double>(static_cast<int64_t>(t) - static_cast<int64_t>(start)) * rate;
  if (scaled != scaled) return 0;
  if (scaled >= static_cast<double>(kInt32Max)) return static_cast<int32_t>(kInt32Max);
  if (scaled <= static_cast<double>(kInt32Min)) return static_cast<int32_t>(kInt32Min);
  return static_cast<int32_t>(scaled);
}

// 0 in the first half of a frame's duration, 1 in the second. Rounding the half-frame count
// down (not toward zero) keeps this true before the start as well: elapsed -1, the last tick of
// the frame before, is in a second half. Doubling happens in 64 bits, so it cannot overflow.
int32_t FieldParity(int32_t elapsed, int64_t ticksPerFrame) {
  const int64_t halfFrames = FloorDivide(2 * static_cast<int64_t>(elapsed), ticksPerFrame);
  return static_cast<int32_t>(halfFrames & 1);
}

}  // namespace

int32_t VideoFieldMap::MapTimeToFrame(TimeTicks t) {
  const int64_t ticksPerFrame = GetTicksPerFrame();
  const int32_t elapsed = ElapsedTicks(t, settings.startTime, settings.playbackRate);
  const int64_t first = settings.file.firstFrame;
  const int64_t last = settings.file.lastFrame;
  // In 64 bits: a frame range or a duration beyond 32 bits (absurd repeat counts in a list)
  // still maps exactly.
  const int64_t count = last - first + 1;

  if (settings.endCondition != kEndLoop && settings.endCondition != kEndPingPong &&
      settings.endCondition != kEndHold) {
    return 0;  // the parity stays what the last mapping left
  }
  if (count < 1) {
    // A range whose last frame lies below its first has no frames to walk: it shows frame 0,
    // with the parity of the elapsed time as a one-frame loop would.
    CurrentFieldParity = FieldParity(elapsed, ticksPerFrame);
    return 0;
  }
  const int64_t duration = ticksPerFrame * count;

  if (settings.endCondition == kEndHold) {
    if (elapsed < 0) {
      CurrentFieldParity = 0;
      return ClampToInt32(first);
    }
    if (elapsed >= duration) {
      CurrentFieldParity = 1;
      return ClampToInt32(last);
    }
    CurrentFieldParity = FieldParity(elapsed, ticksPerFrame);
    return ClampToInt32(elapsed / ticksPerFrame);
  }

  const int64_t offset = NonNegativeRemainder(elapsed, duration) / ticksPerFrame;
  const int32_t parity = FieldParity(elapsed, ticksPerFrame);
  // Ping pong runs backward in its odd cycles, fields included: second field first.
  if (settings.endCondition == kEndPingPong && (elapsed / duration) % 2 != 0) {
    CurrentFieldParity = 1 - parity;
    return ClampToInt32(first + last - offset);
  }
  // Loop (and ping pong's forward cycles) counts its frame from 0, not from the first frame.
  CurrentFieldParity = parity;
  return ClampToInt32(offset);
}

#include "texture/sequence_timing.h"

#include <cstdint>
#include <limits>

#include "host/ticks.h"
#include "texture/Kestrum.h"

int32_t CurrentFieldParity = 0;

namespace {

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();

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

// value truncated toward zero and saturated at the ends of the 32-bit range; not a number gives
// 0. A 64-bit integer converts to double exactly within the 32-bit range and in order beyond it,
// so it saturates as it would in integer arithmetic.
int32_t ClampToInt32(double value) {
  if (value != value) return 0;
  if (value >= kInt32Max) return std::numeric_limits<int32_t>::max();
  if (value <= kInt32Min) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t ClampToInt32(int64_t value) { return ClampToInt32(static_cast<double>(value)); }

// The sequence's own time at t, in ticks. Times a whole 32-bit range apart are subtracted
// exactly (in 64 bits) instead of wrapping round; the product is rounded once to double, and a
// NaN product (a NaN rate, or an infinite rate at the start time itself) counts as elapsed 0.
int32_t ElapsedTicks(TimeTicks t, TimeTicks start, float rate) {
  return ClampToInt32(
      static_cast<double>(static_cast<int64_t>(t) - static_cast<int64_t>(start)) * rate);
}

// 0 in the first half of a frame's duration, 1 in the second. Rounding the half-frame count
// down (not toward zero) keeps this true before the start as well: elapsed -1, the last tick of
// the frame before, is in a second half. Doubling happens in 64 bits, so it cannot overflow.
int32_t FieldParity(int32_t elapsed, int64_t ticksPerFrame) {
  const int64_t halfFrames = FloorDivide(2 * static_cast<int64_t>(elapsed), ticksPerFrame);
  return static_cast<int32_t>(halfFrames & 1);
}

}  // namespace

FrameAndParity FrameForTime(const TextureSettings& settings, TimeTicks t, int32_t ticksPerFrame) {
  const int32_t end = settings.endCondition;
  if (ticksPerFrame < 1 || (end != kEndLoop && end != kEndPingPong && end != kEndHold)) {
    return {0, std::nullopt};
  }
  const int64_t tpf = ticksPerFrame;
  const int32_t elapsed = ElapsedTicks(t, settings.startTime, settings.playbackRate);
  const int64_t first = settings.file.firstFrame;
  const int64_t last = settings.file.lastFrame;
  // In 64 bits: a frame range or a duration beyond 32 bits (absurd repeat counts in a list)
  // still maps exactly.
  const int64_t count = last - first + 1;
  const int32_t parity = FieldParity(elapsed, tpf);
  // A range whose last frame lies below its first has no frames to walk.
  if (count < 1) return {0, parity};
  const int64_t duration = tpf * count;

  if (end == kEndHold) {
    if (elapsed < 0) return {ClampToInt32(first), 0};
    if (elapsed >= duration) return {ClampToInt32(last), 1};
    return {ClampToInt32(elapsed / tpf), parity};
  }

  const int64_t offset = NonNegativeRemainder(elapsed, duration) / tpf;
  // Ping pong runs backward in its odd cycles, fields included: second field first.
  if (end == kEndPingPong && (elapsed / duration) % 2 != 0) {
    return {ClampToInt32(first + last - offset), 1 - parity};
  }
  // Loop (and ping pong's forward cycles) counts its frame from 0, not from the first frame.
  return {ClampToInt32(offset), parity};
}

int32_t VideoFieldMap::MapTimeToFrame(TimeTicks t) {
  const FrameAndParity shown = FrameForTime(settings, t, GetTicksPerFrame());
  // Without a parity of its own the shared one stays what the last mapping left.
  if (shown.parity.has_value()) CurrentFieldParity = *shown.parity;
  return shown.frame;
}

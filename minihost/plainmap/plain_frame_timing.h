// Which frame of a sequence a bitmap map shows at a time: the start time shifts the sequence,
// the playback rate stretches it, the end condition repeats, reverses or holds it. The same
// frames as the field texture shows, without the field parity.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace minihost {

constexpr int32_t kPlainEndLoop = 0;
constexpr int32_t kPlainEndPingPong = 1;
constexpr int32_t kPlainEndHold = 2;

struct SequenceTiming {
  TimeTicks startTime = 0;
  float playbackRate = 1.0f;
  int32_t endCondition = kPlainEndLoop;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
};

// The frame shown at t with tpf ticks per frame (positive). Loop and the forward cycles of ping
// pong count frames from 0; the backward cycles count down from first + last; hold gives the
// first frame before the start and the last after the end. Results stay defined for every
// input: the elapsed time saturates at the 32-bit range (a rate that is not a number gives 0),
// the duration is worked out in 64 bits, a sequence whose last frame is below its first shows
// its first frame, and an unknown end condition shows frame 0.
int32_t FrameForTime(const SequenceTiming& timing, TimeTicks t, int32_t tpf);

}  // namespace minihost

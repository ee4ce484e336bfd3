// Which frame of the sequence a time shows, and in which half of that frame's duration it falls:
// the start time shifts the sequence, the playback rate stretches it, the end condition repeats,
// reverses or holds it.
#pragma once

#include <cstdint>
#include <optional>

#include "host/types.h"
#include "texture/texture_settings.h"

struct FrameAndParity {
  int32_t frame = 0;
  // 0 in the first half of the frame's duration, 1 in the second. None for an end condition the
  // timing does not know: it shows frame 0 without a field of its own.
  std::optional<int32_t> parity;
  bool operator==(const FrameAndParity&) const = default;
};

// The frame of settings' sequence (settings.file's frame range) shown at t, with ticksPerFrame
// ticks per frame, and the field parity of t. Loop and the forward cycles of ping pong count
// frames from 0; the backward cycles count down from first + last, second field first; hold
// gives the first frame's first field before the start and the last frame's second field from
// the end on. Results stay defined for every input: the elapsed time saturates at the 32-bit
// range (a product that is not a number counts as 0), the duration is worked out in 64 bits, a
// range whose last frame lies below its first shows frame 0 as a one-frame loop would, and
// ticks per frame below 1 show frame 0 without a parity.
FrameAndParity FrameForTime(const TextureSettings& settings, TimeTicks t, int32_t ticksPerFrame);

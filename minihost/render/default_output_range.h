// The output frames a render covers when no --frames is given: every frame of the time line
// from 0 until the sequence has shown its last frame, as its start time and playback rate
// place it there. A rate of 0.5 shows each frame twice as long, so twice as many output frames;
// a start at frame 2 shows the sequence two frames later, so two more.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "minihost/render/frame_range.h"

namespace minihost {

// sequenceFrames is at least 1. A rate of 0 or one that is not finite shows no end: the range
// then holds as many output frames as the sequence has. The range never reaches past the last
// frame whose fields lie on the time line.
FrameRange DefaultOutputRange(int64_t sequenceFrames, TimeTicks startTime, float rate,
                              int32_t ticksPerFrame);

}  // namespace minihost

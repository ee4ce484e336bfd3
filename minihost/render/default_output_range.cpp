#include "minihost/render/default_output_range.h"

#include <algorithm>
#include <cmath>

namespace minihost {

FrameRange DefaultOutputRange(int64_t sequenceFrames, TimeTicks startTime, float rate,
                              int32_t ticksPerFrame) {
  const int64_t frames = std::max<int64_t>(sequenceFrames, 1);
  const FrameRange whole{0, frames - 1};
  if (ticksPerFrame < 1 || !std::isfinite(rate) || rate == 0.0f) return whole;
  // A negative rate runs the sequence backward from its start, over as many frames.
  const double speed = std::fabs(static_cast<double>(rate));
  const double tpf = ticksPerFrame;
  // The time line's last frame whose second field still has a time: the end of the range.
  const double lastOnTimeLine = std::floor(
      (static_cast<double>(kTimePositiveInfinity) - std::floor((tpf + 1) / 2)) / tpf);
  // The sequence ends at the output frame where its elapsed time reaches its duration:
  // (t - start) * speed = frames * tpf at t = start + frames * tpf / speed.
  const double end = static_cast<double>(startTime) / tpf + static_cast<double>(frames) / speed;
  const double last = std::clamp(std::ceil(end) - 1.0, 0.0, lastOnTimeLine);
  return {0, static_cast<int64_t>(last)};
}

}  // namespace minihost

#include "minihost/render/render_settings.h"

namespace minihost {

std::optional<TimeTicks> FieldTime(int64_t frame, int field, int32_t tpf) {
  // Frames beyond this many ticks lie past the end of any time line.
  constexpr int64_t kFrameLimit = int64_t{1} << 32;
  if (frame < -kFrameLimit || frame > kFrameLimit) return std::nullopt;
  int64_t t = frame * tpf + (field == 0 ? 0 : (int64_t{tpf} + 1) / 2);
  if (t < kTimeNegativeInfinity || t > kTimePositiveInfinity) return std::nullopt;
  return static_cast<TimeTicks>(t);
}

}  // namespace minihost

// A range of frame numbers, first to last inclusive: the frames a render covers.
#pragma once

#include <cstdint>

namespace minihost {

struct FrameRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t Count() const { return last - first + 1; }
};

}  // namespace minihost

// What the field renderer draws: the output size, the quad the map covers, and whether output
// frames are rendered as two fields or as whole frames.
#pragma once

#include <cstdint>
#include <optional>

#include "host/types.h"

namespace minihost {

// Which output lines the first field of a frame fills.
enum class RenderFields {
  kEven,  // the first field fills lines 0, 2, 4, ...; the second lines 1, 3, 5, ...
  kOdd,   // the first field fills lines 1, 3, 5, ...
  kNone,  // whole frames, rendered once at the frame's start
};

// Output pixels [x0, x1) × [y0, y1); it may reach outside the image, where nothing is drawn.
struct RenderQuad {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct RenderSettings {
  int width = 0;
  int height = 0;
  RenderQuad quad;
  RenderFields fields = RenderFields::kEven;
};

// The time of field 0 or 1 of output frame n at tpf ticks per frame: n × tpf, and for the second
// field n × tpf + (tpf + 1) / 2, the first tick of the frame's second half. Nothing when the time
// lies outside the time line.
std::optional<TimeTicks> FieldTime(int64_t frame, int field, int32_t tpf);

}  // namespace minihost

// A synthetic interlaced clip: a still background with a disc and a bar that move at field
// rate. Each frame holds two fields recorded half a frame apart: its even rows show the scene at
// the frame's first field, its odd rows at its second, as an interlaced camera records with
// field order even. Moving edges therefore comb when the frame is seen whole.
#pragma once

#include <cstdint>
#include <vector>

namespace minihost {

struct FootageSize {
  int width = 0;
  int height = 0;
};

// Frame n of a clip of frameCount frames: 8-bit RGB, rows from the top, width × height × 3
// bytes. width, height and frameCount must be positive.
std::vector<uint8_t> FootageFrame(FootageSize size, int frame, int frameCount);

}  // namespace minihost

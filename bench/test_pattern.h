// Deterministic pixel content: every channel of every pixel a hash of its place, so that
// copies, separations and lookups work on data without runs a cache or a compressor could
// exploit, and so that a misplaced row shows in a checksum.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/frame_size.h"
#include "host/bitmap.h"

namespace bench {

BMM_Color_64 PatternPixel(int x, int y, int frame);

// The pixels of frame `frame` of the pattern, rows from 0 at the top.
std::vector<BMM_Color_64> PatternFrame(FrameSize size, int frame);

}  // namespace bench

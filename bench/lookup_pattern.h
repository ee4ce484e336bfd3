// The texels a lookup benchmark visits, in scanline or random order, as the texture coordinates
// a sampler is given and as the places in the frame a raw array read uses, so that the raw
// read, the field sampler and the plain map read exactly the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/frame_size.h"

namespace bench {

enum class LookupOrder { kScanline, kRandom };

const char* LookupOrderName(LookupOrder order);

struct LookupPattern {
  FrameSize frame;
  // Texture coordinates at the texel centres, one pair per lookup.
  std::vector<float> u;
  std::vector<float> v;
  // For the field sampler, which reads band 0 (the top half) at parity 0 and field order even:
  // the index row * width + column of the texel each lookup reads in the separated frame.
  std::vector<uint32_t> fieldTexel;
  // For a map that reads the whole frame (the plain map): the same coordinates' texel.
  std::vector<uint32_t> frameTexel;

  std::size_t Count() const { return u.size(); }
};

// One lookup per texel of the field (width × height/2 lookups): in scanline order the rows of
// the field from the top, each left to right; in random order uniformly chosen texels of the
// field, the same ones on every run.
LookupPattern MakeLookupPattern(FrameSize frame, LookupOrder order);

}  // namespace bench

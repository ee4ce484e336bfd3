/*
 * Computes each pixel from its coordinates and frame number alone, so a single pixel can be
 * checked against a whole frame without building another.
 */
#include "bench/test_pattern.h"

namespace bench {
namespace {

// A 64-bit finaliser (splitmix64): well mixed, cheap, the same on every run.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

BMM_Color_64 PatternPixel(int x, int y, int frame) {
  // The fields start at bits 0, 24 and 48, so coordinates below 2^24 and frames below 2^16 never
  // collide. Mix is reversible and the pixel keeps all 64 bits, so different places get different
  // pixels.
  uint64_t h = Mix((static_cast<uint64_t>(static_cast<uint32_t>(frame)) << 48) ^
                   (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 24) ^
                   static_cast<uint32_t>(x));
  return {static_cast<uint16_t>(h), static_cast<uint16_t>(h >> 16), static_cast<uint16_t>(h >> 32),
          static_cast<uint16_t>(h >> 48)};
}

std::vector<BMM_Color_64> PatternFrame(FrameSize size, int frame) {
  std::vector<BMM_Color_64> pixels(size.Pixels());
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      pixels[static_cast<std::size_t>(y) * size.width + x] = PatternPixel(x, y, frame);
    }
  }
  return pixels;
}

}  // namespace bench

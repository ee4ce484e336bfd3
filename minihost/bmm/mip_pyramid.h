// A mip pyramid over the pixels of a bitmap, for trilinear lookups. Level 0 is the bitmap's own
// pixel storage (not copied); each further level halves the size, rounding up, each of its
// pixels the average of a 2 × 2 block of the level below (the last row or column of an odd size
// repeated), down to 1 × 1.
#pragma once

#include <vector>

#include "host/bitmap.h"
#include "minihost/bmm/channel_blend.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

class MipPyramid {
 public:
  // Rebuilds the levels above 0 from pixels, which must outlive the pyramid's lookups. Keeps
  // the levels' memory when the size is unchanged.
  void Build(const PixelStorage& pixels);
  void Clear();

  // Trilinear lookup: the level whose pixels match the larger of du × width and dv × height,
  // bilinear within each of the two nearest levels, blended between them. u wraps, v is
  // clamped to [0, 1] (0 at the top); any float is accepted (filter_coordinates.h).
  BMM_Color_64 Lookup(float u, float v, float du, float dv) const;

  // Kept apart from the levels, so that a lookup does not divide by a level's size to count them.
  int LevelCount() const { return levelCount; }

 private:
  struct Level {
    Level() = default;
    Level(int w, int h, const BMM_Color_64* p)
        : width(w), height(h), widthValue(static_cast<float>(w)),
          heightValue(static_cast<float>(h)), pixels(p) {}
    int width = 0;
    int height = 0;
    // The sizes as floats, which every lookup scales by: converted once, not per lookup.
    float widthValue = 0;
    float heightValue = 0;
    const BMM_Color_64* pixels = nullptr;
  };
  using Channels = BlendChannels;

  Channels Bilinear(const Level& level, float u, float v) const;

  std::vector<Level> levels;
  std::vector<std::vector<BMM_Color_64>> ownLevels;  // levels 1 and up
  int levelCount = 0;                                 // levels.size()
};

}  // namespace minihost::bmm

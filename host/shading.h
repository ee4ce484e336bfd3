// What the renderer hands a map for one shaded point, and the sampler interface through which a
// coordinate generator reads a map's image.
#pragma once

#include <cstdint>

#include "export.h"
#include "types.h"

// One shaded point. The renderer fills it; maps and generators read it.
class HOST_API ShadingContext {
 public:
  virtual ~ShadingContext();

  int32_t mapsEnabled = 1;  // 0: the material's maps are switched off for this point
  uint32_t identifier = 0;  // the identifier of the last map that shaded this point
  Vector3 uvw;               // texture coordinates of the point
  Vector3 duvw;              // their change across one output pixel
  Vector3 surfaceU{1, 0, 0}; // surface direction along u
  Vector3 surfaceV{0, 1, 0}; // surface direction along v
};

// Reads a map's image at texture coordinates. u and v run from 0 to 1 across the image,
// v = 0 at the bottom. The filtered forms average over (du, dv).
class HOST_API MapSamplerInterface {
 public:
  virtual ~MapSamplerInterface();
  virtual RgbaColor ColorAt(ShadingContext& sc, float u, float v) = 0;
  virtual RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float du, float dv) = 0;
  // A hint from the generator; samplers may ignore it.
  virtual void Notice(int32_t a, int32_t b) = 0;
  virtual float MonoAt(ShadingContext& sc, float u, float v) = 0;
  virtual float FilteredMonoAt(ShadingContext& sc, float u, float v, float du, float dv) = 0;
};

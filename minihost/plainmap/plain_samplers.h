// The samplers of the host's plain bitmap map: they read whole frames, rows from the bottom of
// the image at v = 0 to its top as v nears 1, with no field bands.
#pragma once

#include <cstdint>

#include "host/bitmap.h"
#include "host/shading.h"

namespace minihost {

// Alpha sources of colour lookups (as bitmap textures number them).
constexpr int32_t kPlainAlphaImage = 0;
constexpr int32_t kPlainAlphaRgbIntensity = 2;
constexpr int32_t kPlainAlphaNone = 3;

// Colours, and mono values as their RGB intensity.
class PlainColorSampler final : public MapSamplerInterface {
 public:
  RgbaColor ColorAt(ShadingContext& sc, float u, float v) override;
  RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float du, float dv) override;
  void Notice(int32_t, int32_t) override {}
  float MonoAt(ShadingContext& sc, float u, float v) override;
  float FilteredMonoAt(ShadingContext& sc, float u, float v, float du, float dv) override;

  void SetBitmap(Bitmap* b) { bitmap = b; }
  void SetAlphaSource(int32_t source) { alphaSource = source; }
  Bitmap* GetBitmap() const { return bitmap; }

 private:
  Bitmap* bitmap = nullptr;  // the map's, not owned
  int32_t alphaSource = kPlainAlphaImage;
};

// The image's own alpha as mono values; colour lookups answer transparent black.
class PlainAlphaSampler final : public MapSamplerInterface {
 public:
  RgbaColor ColorAt(ShadingContext& sc, float u, float v) override;
  RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float du, float dv) override;
  void Notice(int32_t, int32_t) override {}
  float MonoAt(ShadingContext& sc, float u, float v) override;
  float FilteredMonoAt(ShadingContext& sc, float u, float v, float du, float dv) override;

  void SetBitmap(Bitmap* b) { bitmap = b; }
  Bitmap* GetBitmap() const { return bitmap; }

 private:
  Bitmap* bitmap = nullptr;
};

// The pixel a plain lookup reads at (u, v) of a whole frame: u and v wrap to [0, 1), column
// trunc(u W), row H − 1 − trunc(v H), both clamped into the image (a coordinate that is not a
// number reads column or row 0 of the wrapped range). No bitmap, a bitmap without pixel storage
// or an empty one gives a zero pixel.
BMM_Color_64 ReadPlainPixel(Bitmap* bitmap, float u, float v);
// The filtered pixel over (du, dv) around (u, v): v wraps to [0, 1) and turns to the bitmap's
// top-down scale; u, du and dv pass unchanged.
BMM_Color_64 ReadPlainFiltered(Bitmap* bitmap, float u, float v, float du, float dv);

}  // namespace minihost

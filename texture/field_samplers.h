// The two samplers through which the coordinate generator reads the texture's field-separated
// bitmap. Each lookup reads only the band of rows of the field being rendered.
#pragma once

#include <bit>
#include <cstdint>

#include "host/bitmap.h"
#include "host/shading.h"
#include "texture/texture_settings.h"

// Reads colours (and mono values from them) from the band of the current field.
class FieldColorSampler final : public MapSamplerInterface {
 public:
  RgbaColor ColorAt(ShadingContext& sc, float u, float v) override;
  RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float du, float dv) override;
  void Notice(int32_t, int32_t) override {}
  float MonoAt(ShadingContext& sc, float u, float v) override;
  float FilteredMonoAt(ShadingContext& sc, float u, float v, float du, float dv) override;

  void SetBitmap(Bitmap* b) { bitmap = b; }
  void SetFieldOrder(int32_t order) {
    fieldOrder = order;
    bandSwap = order != kFieldOrderEven ? 1 : 0;
  }
  void SetAlphaSource(int32_t source) {
    alphaSource = source;
    alphaAsRead = source == kAlphaSourceImage || source == kAlphaSourceNone;
    alphaBits = source == kAlphaSourceNone ? std::bit_cast<uint64_t>(kOpaqueAlphaWord) : 0;
  }
  Bitmap* GetBitmap() const { return bitmap; }
  int32_t FieldOrder() const { return fieldOrder; }
  int32_t AlphaSource() const { return alphaSource; }

 private:
  // ColorAt with an alpha source other than the image's own alpha or opaque.
  [[gnu::noinline]] RgbaColor ColorWithAlphaSourceAt(float u, float v) const;
  // FilteredColorAt with an alpha source other than the image's own alpha or opaque.
  [[gnu::noinline]] RgbaColor FilteredColorWithAlphaSourceAt(float u, float v, float du,
                                                             float dv) const;

  Bitmap* bitmap = nullptr;  // the texture's, not owned
  int32_t fieldOrder = kFieldOrderEven;
  int32_t bandSwap = 0;  // 1 when an odd field order swaps the bands the parities show
  int32_t alphaSource = kAlphaSourceImage;
  // Whether a lookup's alpha is the pixel's word as read, with alphaBits set in it: true for
  // the image's own alpha (no bits) and for opaque (the alpha word's bits).
  bool alphaAsRead = true;
  uint64_t alphaBits = 0;

  static constexpr BMM_Color_64 kOpaqueAlphaWord{0, 0, 0, 65535};
};

// Reads the image's own alpha as a mono value from the band of the current field.
class FieldAlphaSampler final : public MapSamplerInterface {
 public:
  RgbaColor ColorAt(ShadingContext& sc, float u, float v) override;
  RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float du, float dv) override;
  void Notice(int32_t, int32_t) override {}
  float MonoAt(ShadingContext& sc, float u, float v) override;
  float FilteredMonoAt(ShadingContext& sc, float u, float v, float du, float dv) override;

  void SetBitmap(Bitmap* b) { bitmap = b; }
  void SetFieldOrder(int32_t order) {
    fieldOrder = order;
    bandSwap = order != kFieldOrderEven ? 1 : 0;
  }
  Bitmap* GetBitmap() const { return bitmap; }
  int32_t FieldOrder() const { return fieldOrder; }

 private:
  Bitmap* bitmap = nullptr;  // the texture's, not owned
  int32_t fieldOrder = kFieldOrderEven;
  int32_t bandSwap = 0;  // 1 when an odd field order swaps the bands the parities show
};

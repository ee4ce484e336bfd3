// The viewport's display textures.
#pragma once

#include <cstdint>

#include "export.h"

class Bitmap;

// A texture the viewport has made from a bitmap. Owned by whoever asked for it.
class HOST_API ViewportTexture {
 public:
  virtual ~ViewportTexture();
  // The value the viewport draws with; unique among live textures.
  virtual uint32_t Value() = 0;
  // Frees the texture; it must not be used afterwards.
  virtual void Release() = 0;
};

class HOST_API ViewportHandleMaker {
 public:
  virtual ~ViewportHandleMaker();
  // A new texture from the bitmap's pixels as they are now; the caller owns it. symmetryFlags
  // come from the map's coordinate generator. Null when it cannot be made.
  virtual ViewportTexture* MakeHandle(Bitmap* bitmap, int symmetryFlags) = 0;
};

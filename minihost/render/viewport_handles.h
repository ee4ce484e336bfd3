// The viewport's display textures: the handle maker a map asks for a texture made from its
// bitmap, and the textures it makes. A texture holds an 8-bit RGBA copy of the bitmap at the
// bitmap's own size, as the viewport would upload it, and a value unique among the live ones.
#pragma once

#include <cstdint>
#include <vector>

#include "host/bitmap.h"
#include "host/display.h"

namespace minihost {

class ViewportDisplayTexture final : public ViewportTexture {
 public:
  // The value the viewport draws with: never 0, unique among the live textures.
  uint32_t Value() override { return value; }
  // Frees the texture and its pixels.
  void Release() override;

  int Width() const { return width; }
  int Height() const { return height; }
  int SymmetryFlags() const { return symmetryFlags; }
  // Four bytes per pixel (red, green, blue, alpha), rows from 0 at the top.
  const std::vector<uint8_t>& Pixels() const { return pixels; }

 private:
  friend class ViewportTextureMaker;
  ViewportDisplayTexture(uint32_t value, int width, int height, int symmetryFlags,
                         std::vector<uint8_t> pixels);
  ~ViewportDisplayTexture() override;

  uint32_t value;
  int width;
  int height;
  int symmetryFlags;
  std::vector<uint8_t> pixels;
};

class ViewportTextureMaker final : public ViewportHandleMaker {
 public:
  // A copy of the bitmap's pixels as they are now (a bitmap without pixel storage gives an
  // empty texture); null for a null bitmap or when memory runs out.
  ViewportTexture* MakeHandle(Bitmap* bitmap, int symmetryFlags) override;
  // How many textures this maker made.
  int MadeCount() const { return made; }

 private:
  int made = 0;
};

// The textures made and not yet released, by every maker.
int LiveViewportTextureCount();
// The live texture whose value is value; null when none.
ViewportDisplayTexture* FindViewportTexture(uint32_t value);

}  // namespace minihost

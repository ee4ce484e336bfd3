/*
 * Makes display textures from bitmaps and keeps a process-wide table from each texture's number to
 * its object. MakeHandle copies the pixels to 8-bit RGBA and enters the texture; Release takes it
 * out and deletes it. One mutex guards the table for making, releasing, finding and counting.
 */
#include "minihost/render/viewport_handles.h"

#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "minihost/render/channel_quantization.h"

namespace minihost {
namespace {

// Maps a 16-bit channel to a fraction just below 1 at most: 65535 becomes about 0.99998.
constexpr float kChannelScale = 1.0f / 65536.0f;
constexpr int kBytesPerPixel = 4;

struct LiveTextures {
  std::mutex mutex;
  std::map<uint32_t, ViewportDisplayTexture*> byValue;
  uint32_t lastValue = 0;
};

LiveTextures& Live() {
  static LiveTextures live;
  return live;
}

// The next value not in use; 0 is never a texture's value. Called with the mutex held.
uint32_t NextFreeValue(LiveTextures& live) {
  // After 4294967295 the counter wraps to 0, which is skipped, and then passes over numbers still
  // held by live textures.
  do {
    ++live.lastValue;
  } while (live.lastValue == 0 || live.byValue.count(live.lastValue) != 0);
  return live.lastValue;
}

// The viewport's 8-bit form of a channel, as the renderer writes 8-bit files: an 8-bit source
// value comes back exactly.
uint8_t ToDisplayByte(uint16_t channel) { return ToEightBit(channel * kChannelScale); }

std::vector<uint8_t> DisplayCopy(BitmapPixels* storage) {
  std::vector<uint8_t> pixels;
  // Without storage the copy is empty, and MakeHandle still makes a texture, of size 0 × 0.
  if (storage == nullptr) return pixels;
  const int width = storage->Width();
  const int height = storage->Height();
  pixels.resize(static_cast<size_t>(width) * height * kBytesPerPixel);
  std::vector<BMM_Color_64> row(static_cast<size_t>(width));
  uint8_t* out = pixels.data();
  for (int y = 0; y < height; ++y) {
    storage->ReadPixels(0, y, width, row.data());
    for (const BMM_Color_64& p : row) {
      *out++ = ToDisplayByte(p.r);
      *out++ = ToDisplayByte(p.g);
      *out++ = ToDisplayByte(p.b);
      *out++ = ToDisplayByte(p.a);
    }
  }
  return pixels;
}

}  // namespace

ViewportDisplayTexture::ViewportDisplayTexture(uint32_t v, int w, int h, int symmetry,
                                               std::vector<uint8_t> rgba)
    : value(v), width(w), height(h), symmetryFlags(symmetry), pixels(std::move(rgba)) {}

ViewportDisplayTexture::~ViewportDisplayTexture() = default;

void ViewportDisplayTexture::Release() {
  {
    LiveTextures& live = Live();
    std::lock_guard lock(live.mutex);
    // The entry goes before the object does, so a lookup can't find a deleted texture. The inner
    // block ends the lock before the delete.
    live.byValue.erase(value);
  }
  // The object must have come from new, as in MakeHandle, and no pointer to it may be used
  // afterwards.
  delete this;
}

ViewportTexture* ViewportTextureMaker::MakeHandle(Bitmap* bitmap, int symmetryFlags) {
  if (bitmap == nullptr) return nullptr;
  try {
    BitmapPixels* storage = bitmap->Storage();
    // The pixels are copied before the mutex is taken, so a large bitmap doesn't hold up other
    // threads' lookups.
    std::vector<uint8_t> pixels = DisplayCopy(storage);
    const int width = storage != nullptr ? storage->Width() : 0;
    const int height = storage != nullptr ? storage->Height() : 0;
    LiveTextures& live = Live();
    std::lock_guard lock(live.mutex);
    const uint32_t value = NextFreeValue(live);
    // The value is taken before the texture is made, so neither can be left without the other.
    auto slot = live.byValue.emplace(value, nullptr).first;
    try {
      slot->second =
          new ViewportDisplayTexture(value, width, height, symmetryFlags, std::move(pixels));
    } catch (const std::bad_alloc&) {
      // Without this the null placeholder would stay in the table and be counted as a live
      // texture. The rethrow reaches the outer handler, which answers null.
      live.byValue.erase(slot);
      throw;
    }
    ++made;
    return slot->second;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int LiveViewportTextureCount() {
  LiveTextures& live = Live();
  std::lock_guard lock(live.mutex);
  return static_cast<int>(live.byValue.size());
}

ViewportDisplayTexture* FindViewportTexture(uint32_t value) {
  LiveTextures& live = Live();
  std::lock_guard lock(live.mutex);
  auto found = live.byValue.find(value);
  // The mutex covers the lookup only; the pointer is good until that texture's Release.
  return found != live.byValue.end() ? found->second : nullptr;
}

}  // namespace minihost

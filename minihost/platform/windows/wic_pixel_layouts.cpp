/*
 * Describes pixel formats in one table and moves channel values between them and the host's two
 * forms. Readers look a format up and pass their bytes to ToRgba64; writers choose a layout and
 * get their bytes from FromRedFirst. Both sides take rows as packed, with the size RowBytes gives,
 * so a whole image is a single run of pixels.
 */
#include "minihost/platform/windows/wic_pixel_layouts.h"

#include <cstring>

namespace minihost::windows {
namespace {

// Maps the full range exactly: 255 × 257 = 65535, and 128 becomes 32896 (0x8080).
constexpr int kEightBitToSixteen = 257;

// The order matters: RedFirstLayout and BlueFirstLayout fall back to entries 3 and 4 by index.
const PixelLayout kLayouts[] = {
    {GUID_WICPixelFormat8bppGray, 1, 8, false},    {GUID_WICPixelFormat24bppRGB, 3, 8, false},
    {GUID_WICPixelFormat24bppBGR, 3, 8, true},     {GUID_WICPixelFormat32bppRGBA, 4, 8, false},
    {GUID_WICPixelFormat32bppBGRA, 4, 8, true},    {GUID_WICPixelFormat16bppGray, 1, 16, false},
    {GUID_WICPixelFormat48bppRGB, 3, 16, false},   {GUID_WICPixelFormat48bppBGR, 3, 16, true},
    {GUID_WICPixelFormat64bppRGBA, 4, 16, false},  {GUID_WICPixelFormat64bppBGRA, 4, 16, true},
};

// Channel i of a pixel at 16 bits.
uint16_t Channel(const unsigned char* pixel, int bits, int i) {
  if (bits == 8) return static_cast<uint16_t>(pixel[i] * kEightBitToSixteen);
  uint16_t value;
  // Copied rather than read through a cast pointer, as the byte buffer promises no alignment for
  // uint16_t.
  std::memcpy(&value, pixel + 2 * i, sizeof value);
  return value;
}

}  // namespace

const PixelLayout* FindPixelLayout(const WICPixelFormatGUID& format) {
  for (const PixelLayout& layout : kLayouts) {
    if (IsEqualGUID(layout.format, format)) return &layout;
  }
  return nullptr;
}

const PixelLayout& RedFirstLayout(int channels, int bits) {
  for (const PixelLayout& layout : kLayouts) {
    if (layout.channels == channels && layout.bits == bits && !layout.blueFirst) return layout;
  }
  return kLayouts[3];  // 8-bit RGBA
}

const PixelLayout& BlueFirstLayout(int channels, int bits) {
  for (const PixelLayout& layout : kLayouts) {
    // Grey is listed once, as not blue-first, so it is let through by its channel count.
    if (layout.channels == channels && layout.bits == bits && (layout.blueFirst || channels == 1)) {
      return layout;
    }
  }
  return kLayouts[4];  // 8-bit BGRA
}

// Ten pixels of 48-bit RGB give 10 × 6 = 60 bytes, with no rounding up to a multiple of four.
unsigned RowBytes(const PixelLayout& layout, int width) {
  return static_cast<unsigned>(width) * static_cast<unsigned>(layout.channels * layout.bits / 8);
}

void ToRgba64(const PixelLayout& layout, const unsigned char* bytes, size_t pixelCount,
              BMM_Color_64* out) {
  const size_t pixelBytes = static_cast<size_t>(layout.channels * layout.bits / 8);
  // Green and alpha sit at 1 and 3 in both orders; only red and blue trade places.
  const int red = layout.blueFirst ? 2 : 0;
  const int blue = layout.blueFirst ? 0 : 2;
  for (size_t i = 0; i < pixelCount; ++i, bytes += pixelBytes) {
    if (layout.channels == 1) {
      const uint16_t grey = Channel(bytes, layout.bits, 0);
      out[i] = {grey, grey, grey, 0xFFFF};
      continue;
    }
    out[i].r = Channel(bytes, layout.bits, red);
    out[i].g = Channel(bytes, layout.bits, 1);
    out[i].b = Channel(bytes, layout.bits, blue);
    out[i].a = layout.channels == 4 ? Channel(bytes, layout.bits, 3) : 0xFFFF;
  }
}

std::vector<unsigned char> FromRedFirst(const void* values, int channels, size_t pixelCount,
                                        const PixelLayout& layout) {
  // One value size serves input and output, which is why layout must have the same bits as values.
  const int valueBytes = layout.bits / 8;
  std::vector<unsigned char> out(pixelCount * static_cast<size_t>(layout.channels * valueBytes));
  const auto* in = static_cast<const unsigned char*>(values);
  const uint16_t full = layout.bits == 8 ? 0xFF : 0xFFFF;
  auto read = [&](size_t pixel, int channel) -> uint16_t {
    // With 3 channels of 16 bits, channel 1 of pixel 2 lies at byte (2 × 3 + 1) × 2 = 14.
    const unsigned char* at = in + (pixel * channels + channel) * valueBytes;
    if (valueBytes == 1) return *at;
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  unsigned char* next = out.data();
  for (size_t p = 0; p < pixelCount; ++p) {
    uint16_t rgba[4];
    if (channels == 1) {
      rgba[0] = rgba[1] = rgba[2] = read(p, 0);
      rgba[3] = full;
    } else {
      for (int c = 0; c < 3; ++c) rgba[c] = read(p, c);
      rgba[3] = channels == 4 ? read(p, 3) : full;
    }
    // After this swap the loop below writes either order: 10, 20, 30 goes out as 30, 20, 10. It
    // stops at the layout's channel count, which drops alpha for 3 channels.
    if (layout.blueFirst) std::swap(rgba[0], rgba[2]);
    // A grey layout takes the first colour: grey input gives its own value back.
    for (int c = 0; c < layout.channels; ++c) {
      if (valueBytes == 1) {
        *next++ = static_cast<unsigned char>(rgba[c]);
      } else {
        std::memcpy(next, &rgba[c], sizeof rgba[c]);
        next += 2;
      }
    }
  }
  return out;
}

}  // namespace minihost::windows

// A bitmap that has no pixel storage. The host's bitmap manager always gives its bitmaps
// storage, so this is the only way to show what the texture does with one that has none.
#pragma once

#include "host/bitmap.h"

namespace texture_tests {

// Bitmap leaves its storage null unless a subclass sets it.
class StoragelessBitmap final : public Bitmap {
 public:
  void DeleteThis() override { delete this; }
  uint16_t Width() const override { return 0; }
  uint16_t Height() const override { return 0; }
  BitmapStatus GoTo(BitmapInfo*) override { return kBmmOk; }
  int PutPixels(int, int, int, const BMM_Color_64*) override {
    ++writes;
    return 0;
  }
  int SetFilter(int) override { return 1; }
  int GetFiltered(float, float, float, float, BMM_Color_64* pixel) override {
    *pixel = BMM_Color_64{};
    return 1;
  }
  int writes = 0;
};

}  // namespace texture_tests

// Helpers of the bitmap manager's tests: loading through TheManager, reading pixels back, and
// capturing what the manager's error display shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "minihost/bmm/error_display.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace bmm_tests {

struct DeleteBitmap {
  void operator()(Bitmap* bitmap) const {
    if (bitmap != nullptr) bitmap->DeleteThis();
  }
};
using BitmapPtr = std::unique_ptr<Bitmap, DeleteBitmap>;

struct Loaded {
  BitmapPtr bitmap;
  BitmapStatus status = kBmmOk;
  BitmapInfo info;
};

// Loads frame of name through TheManager.
inline Loaded Load(const std::string& name, int frame = 0) {
  Loaded result;
  result.info.SetName(name.c_str());
  result.info.currentFrame = frame;
  result.bitmap.reset(TheManager->Load(&result.info, &result.status));
  return result;
}

// Moves a loaded bitmap to frame.
inline BitmapStatus GoTo(Loaded& loaded, int frame) {
  loaded.info.currentFrame = frame;
  return loaded.bitmap->GoTo(&loaded.info);
}

inline BMM_Color_64 PixelAt(Bitmap& bitmap, int x, int y) {
  BMM_Color_64 pixel{1, 2, 3, 4};
  EXPECT_EQ(bitmap.Storage()->ReadPixels(x, y, 1, &pixel), 1) << x << "," << y;
  return pixel;
}

// Every pixel of the bitmap, row after row.
inline std::vector<BMM_Color_64> AllPixels(Bitmap& bitmap) {
  BitmapPixels* storage = bitmap.Storage();
  std::vector<BMM_Color_64> pixels(static_cast<size_t>(storage->Width()) * storage->Height());
  for (int y = 0; y < storage->Height(); ++y) {
    storage->ReadPixels(0, y, storage->Width(),
                       pixels.data() + static_cast<size_t>(y) * storage->Width());
  }
  return pixels;
}

inline bool AllPixelsAre(Bitmap& bitmap, BMM_Color_64 value) {
  for (const BMM_Color_64& p : AllPixels(bitmap)) {
    if (!(p == value)) return false;
  }
  return true;
}

// Captures the manager's error display while it lives, and leaves the manager loud.
class ShownErrors {
 public:
  ShownErrors()
      : previous(minihost::bmm::SetBitmapErrorPrinter(
            [this](const std::string& text) { shown.push_back(text); })),
        previousMode(TheManager->SetSilentMode(0)) {}
  ~ShownErrors() {
    TheManager->SetSilentMode(previousMode);
    minihost::bmm::SetBitmapErrorPrinter(previous);
  }
  ShownErrors(const ShownErrors&) = delete;
  ShownErrors& operator=(const ShownErrors&) = delete;

  std::vector<std::string> shown;

 private:
  minihost::bmm::BitmapErrorPrinter previous;
  int previousMode;
};

}  // namespace bmm_tests

// Found by argument lookup for the host's pixel, in messages and in gtest's output.
inline std::ostream& operator<<(std::ostream& out, const BMM_Color_64& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

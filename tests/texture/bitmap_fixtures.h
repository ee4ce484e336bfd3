// Real bitmaps for texture tests: small images written with OpenImageIO and loaded through the
// host's bitmap manager, and readers for the rows they hold.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace texture_tests {

struct DeleteBitmap {
  void operator()(Bitmap* bitmap) const {
    if (bitmap != nullptr) bitmap->DeleteThis();
  }
};
using BitmapPtr = std::unique_ptr<Bitmap, DeleteBitmap>;

// Loads frame 0 of file through the bitmap manager; null (and a test failure) when it fails.
inline BitmapPtr LoadBitmap(const std::string& file, BitmapInfo* loadedInfo = nullptr) {
  BitmapInfo info;
  info.SetName(file.c_str());
  BitmapStatus status = kBmmOk;
  BitmapPtr bitmap(TheManager->Load(&info, &status));
  EXPECT_NE(bitmap, nullptr) << file << ": status " << status;
  if (loadedInfo != nullptr) *loadedInfo = info;
  return bitmap;
}

// A 16-bit RGBA image whose pixel (x, y) holds red x, green y, blue tag and alpha 65535: every
// row names itself in its green channel, every column in its red. Opaque, so that the colours
// read back as written whether a reader multiplies them by alpha or not.
inline std::string WriteCoordinateImage(const testing_support::TempDir& dir,
                                        const std::string& name, int width, int height,
                                        uint16_t tag = 0) {
  return testing_support::WriteImage(
      dir.Path() / name, {width, height, 4, 16}, [tag](int x, int y) {
        return testing_support::ChannelValues{static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                              tag, 65535};
      });
}

// A 16-bit RGBA image whose pixel (x, y) is black with alpha 65535 - y: the row in the alpha.
inline std::string WriteAlphaRowImage(const testing_support::TempDir& dir,
                                      const std::string& name, int width, int height) {
  return testing_support::WriteImage(dir.Path() / name, {width, height, 4, 16}, [](int, int y) {
    return testing_support::ChannelValues{0, 0, 0, static_cast<uint16_t>(65535 - y)};
  });
}

// For each row of the bitmap, top to bottom, the green value of its first pixel: with a
// coordinate image, the source row it holds.
inline std::vector<int> RowTags(Bitmap* bitmap) {
  std::vector<int> tags;
  BitmapPixels* storage = bitmap != nullptr ? bitmap->Storage() : nullptr;
  if (storage == nullptr) return tags;
  std::vector<BMM_Color_64> row(storage->Width());
  for (int y = 0; y < storage->Height(); ++y) {
    storage->ReadPixels(0, y, storage->Width(), row.data());
    tags.push_back(row.empty() ? -1 : row[0].g);
  }
  return tags;
}

// Whether every pixel of each row agrees with the row's tag and its own column, as a coordinate
// image written with tag has them.
inline bool RowsAreWhole(Bitmap* bitmap, uint16_t tag = 0) {
  BitmapPixels* storage = bitmap->Storage();
  std::vector<BMM_Color_64> row(storage->Width());
  for (int y = 0; y < storage->Height(); ++y) {
    storage->ReadPixels(0, y, storage->Width(), row.data());
    for (int x = 0; x < storage->Width(); ++x) {
      const BMM_Color_64& p = row[static_cast<size_t>(x)];
      if (p.r != x || p.g != row[0].g || p.b != tag || p.a != 65535) return false;
    }
  }
  return true;
}

// Where the separation puts the rows of a frame of height h: for each row of the separated
// bitmap, the source row it holds. The even rows first, then the odd rows; for an odd height
// the even rows are one more.
inline std::vector<int> SeparatedOrder(int height) {
  std::vector<int> order;
  for (int r = 0; r < height; r += 2) order.push_back(r);
  for (int r = 1; r < height; r += 2) order.push_back(r);
  return order;
}

}  // namespace texture_tests

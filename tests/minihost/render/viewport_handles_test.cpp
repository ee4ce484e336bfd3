// The viewport's handle maker and display textures.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "minihost/render/viewport_handles.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ChannelValues;

// Frees a bitmap through its own DeleteThis rather than delete. unique_ptr does not call its
// deleter on null, so a failed load needs no special case here.
struct DeleteBitmap {
  void operator()(Bitmap* bitmap) const { bitmap->DeleteThis(); }
};
using BitmapPtr = std::unique_ptr<Bitmap, DeleteBitmap>;

// A null result is reported with EXPECT_NE because ASSERT_NE cannot be used in a function that
// returns a value. The test therefore goes on after a failed load, and each caller has to stop
// itself with its own ASSERT_NE.
BitmapPtr Load(const std::string& file) {
  BitmapInfo info;
  info.SetName(file.c_str());
  BitmapStatus status = kBmmOk;
  BitmapPtr bitmap(TheManager->Load(&info, &status));
  EXPECT_NE(bitmap, nullptr) << file << ": " << status;
  return bitmap;
}

class ViewportHandlesTest : public ::testing::Test {
 protected:
  // The count of live textures is shared by all makers, so each test compares against the count at
  // its own start instead of against zero. A handle that a test forgets to release fails that test
  // in TearDown.
  void SetUp() override { liveBefore = minihost::LiveViewportTextureCount(); }
  void TearDown() override { EXPECT_EQ(minihost::LiveViewportTextureCount(), liveBefore); }
  testing_support::TempDir dir;
  int liveBefore = 0;
};

TEST_F(ViewportHandlesTest, HoldsAnEightBitCopyAtTheBitmapsSize) {
  // 8-bit sources come back exactly; an image without alpha is opaque.
  BitmapPtr bitmap = Load(testing_support::WriteImage(
      dir.Path() / "rgb.png", {5, 3, 3, 8}, [](int x, int y) {
        // Red follows the column and green the row, so swapped axes or a flipped image would show:
        // pixel (4, 2) is 200, 200, 255. The fourth value is 0 while the file has three channels,
        // so the alpha of 255 expected below cannot come from it.
        return ChannelValues{static_cast<uint16_t>(x * 50), static_cast<uint16_t>(y * 100), 255, 0};
      }));
  ASSERT_NE(bitmap, nullptr);
  minihost::ViewportTextureMaker maker;
  ViewportTexture* handle = maker.MakeHandle(bitmap.get(), 6);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(maker.MadeCount(), 1);
  EXPECT_EQ(minihost::LiveViewportTextureCount(), liveBefore + 1);
  minihost::ViewportDisplayTexture* shown = minihost::FindViewportTexture(handle->Value());
  ASSERT_EQ(shown, handle);
  EXPECT_EQ(shown->Width(), 5);
  EXPECT_EQ(shown->Height(), 3);
  EXPECT_EQ(shown->SymmetryFlags(), 6);
  ASSERT_EQ(shown->Pixels().size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Rows are packed without padding at four bytes a pixel: pixel (2, 1) starts at (1 * 5 + 2)
      // * 4 = 28.
      const uint8_t* p = shown->Pixels().data() + (static_cast<size_t>(y) * 5 + x) * 4;
      EXPECT_EQ(p[0], x * 50);
      EXPECT_EQ(p[1], y * 100);
      EXPECT_EQ(p[2], 255);
      EXPECT_EQ(p[3], 255);
    }
  }
  // A copy: pixels written into the bitmap later do not reach it.
  const BMM_Color_64 black{};
  // The alpha is what tells here. Red at (0, 0) is 0 before and after the write, while the copy's
  // alpha of 255 differs from the zeroed colour.
  bitmap->PutPixels(0, 0, 1, &black);
  EXPECT_EQ(shown->Pixels()[0], 0);
  EXPECT_EQ(shown->Pixels()[3], 255);
  // Read before Release, since the handle must not be used afterwards; the lookup that follows
  // needs just the number.
  const uint32_t value = handle->Value();
  handle->Release();
  EXPECT_EQ(minihost::FindViewportTexture(value), nullptr);
  EXPECT_EQ(minihost::LiveViewportTextureCount(), liveBefore);
}

TEST_F(ViewportHandlesTest, SixteenBitChannelsRoundToTheNearestByte) {
  BitmapPtr bitmap = Load(testing_support::WriteImage(
      dir.Path() / "deep.tif", {4, 1, 4, 16}, [](int x, int) {
        // Chosen to tell rounding from truncation: 65535 scales to 254.996 and 32896 to 127.998,
        // which would become 254 and 127 if the fraction were cut off.
        const uint16_t values[] = {0, 128, 65535, 32896};
        return ChannelValues{values[x], values[x], values[x], 65535};
      }));
  ASSERT_NE(bitmap, nullptr);
  minihost::ViewportTextureMaker maker;
  ViewportTexture* handle = maker.MakeHandle(bitmap.get(), 0);
  ASSERT_NE(handle, nullptr);
  // This refers to the texture's own storage, so every check has to come before the handle is
  // released. Steps of four in the index reach the red of each successive pixel.
  const std::vector<uint8_t>& pixels = minihost::FindViewportTexture(handle->Value())->Pixels();
  // round(c / 65536 * 255): 128 -> 0.498 -> 0; 65535 -> 255; 32896 (257 * 128) -> 128.
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[4], 0);
  EXPECT_EQ(pixels[8], 255);
  EXPECT_EQ(pixels[12], 128);
  handle->Release();
}

TEST_F(ViewportHandlesTest, ValuesAreNonZeroAndUniqueAmongLiveTextures) {
  BitmapPtr bitmap =
      Load(testing_support::WriteSolidImage(dir.Path() / "s.png", {2, 2, 3, 8}, {1, 2, 3, 0}));
  ASSERT_NE(bitmap, nullptr);
  minihost::ViewportTextureMaker first;
  minihost::ViewportTextureMaker second;
  std::vector<ViewportTexture*> handles;
  std::set<uint32_t> values;
  for (int i = 0; i < 20; ++i) {
    // Two makers take turns so that the values must differ across makers and not just within one,
    // while each maker still counts only its own ten.
    handles.push_back((i % 2 == 0 ? first : second).MakeHandle(bitmap.get(), 0));
    ASSERT_NE(handles.back(), nullptr);
    EXPECT_NE(handles.back()->Value(), 0u);
    values.insert(handles.back()->Value());
  }
  EXPECT_EQ(values.size(), 20u);
  EXPECT_EQ(first.MadeCount(), 10);
  EXPECT_EQ(second.MadeCount(), 10);
  EXPECT_EQ(minihost::LiveViewportTextureCount(), liveBefore + 20);
  // Releasing some and making more keeps the live values distinct.
  for (int i = 0; i < 20; i += 3) {
    // Slots 0, 3, up to 18 are released, seven in all, and each is refilled at once, so twenty
    // stay live. A new texture may take a value that was given up; only the live ones have to
    // differ.
    handles[static_cast<size_t>(i)]->Release();
    handles[static_cast<size_t>(i)] = first.MakeHandle(bitmap.get(), 0);
  }
  std::set<uint32_t> live;
  for (ViewportTexture* handle : handles) live.insert(handle->Value());
  EXPECT_EQ(live.size(), 20u);
  for (ViewportTexture* handle : handles) handle->Release();
}

TEST_F(ViewportHandlesTest, NoBitmapNoTexture) {
  minihost::ViewportTextureMaker maker;
  // A missing bitmap is answered with null and does not count as made. Since no texture has the
  // value 0, looking up 0 finds nothing.
  EXPECT_EQ(maker.MakeHandle(nullptr, 0), nullptr);
  EXPECT_EQ(maker.MadeCount(), 0);
  EXPECT_EQ(minihost::FindViewportTexture(0), nullptr);
}

}  // namespace

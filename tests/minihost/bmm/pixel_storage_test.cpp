// Pixel storage copied, moved and assigned: the reads through BitmapPixels follow the storage's
// own buffer, never the one it came from, and a moved-from storage is empty.
#include "minihost/bmm/pixel_storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace bmm_tests {
namespace {

using minihost::bmm::PixelStorage;

constexpr int kW = 3;
constexpr int kH = 2;

// Pixel (x, y) of a storage filled with tag: {x, y, tag, 1}.
BMM_Color_64 Expected(int x, int y, uint16_t tag) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), tag, 1};
}

PixelStorage Tagged(uint16_t tag) {
  PixelStorage storage(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) storage.Row(y)[x] = Expected(x, y, tag);
  }
  return storage;
}

// Every pixel read one at a time and row by row through the base class.
void ExpectTagged(const BitmapPixels& pixels, uint16_t tag) {
  ASSERT_EQ(pixels.Width(), kW);
  ASSERT_EQ(pixels.Height(), kH);
  for (int y = 0; y < kH; ++y) {
    std::vector<BMM_Color_64> row(kW);
    ASSERT_EQ(pixels.ReadPixels(0, y, kW, row.data()), 1);
    for (int x = 0; x < kW; ++x) {
      BMM_Color_64 one;
      ASSERT_EQ(pixels.ReadPixels(x, y, 1, &one), 1);
      EXPECT_EQ(one, Expected(x, y, tag)) << x << "," << y;
      EXPECT_EQ(row[x], Expected(x, y, tag)) << x << "," << y;
    }
  }
}

void ExpectEmpty(const BitmapPixels& pixels) {
  EXPECT_EQ(pixels.Width(), 0);
  EXPECT_EQ(pixels.Height(), 0);
  BMM_Color_64 one{7, 7, 7, 7};
  EXPECT_EQ(pixels.ReadPixels(0, 0, 1, &one), 0);
  EXPECT_EQ(one, (BMM_Color_64{7, 7, 7, 7}));
}

TEST(PixelStorageTest, CopiesAndMovesReadTheirOwnPixels) {
  constexpr uint16_t kSource = 10;
  constexpr uint16_t kOverwritten = 99;
  struct Case {
    const char* name;
    bool moves;
    std::function<PixelStorage(PixelStorage&)> make;
  };
  const Case cases[] = {
      {"copy construction", false, [](PixelStorage& s) { return PixelStorage(s); }},
      {"move construction", true, [](PixelStorage& s) { return PixelStorage(std::move(s)); }},
      {"copy assignment", false,
       [](PixelStorage& s) {
         PixelStorage target(1, 1);
         target = s;
         return target;
       }},
      {"move assignment", true,
       [](PixelStorage& s) {
         PixelStorage target(1, 1);
         target = std::move(s);
         return target;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelStorage source = Tagged(kSource);
    PixelStorage made = c.make(source);
    ExpectTagged(made, kSource);
    if (c.moves) {
      ExpectEmpty(source);
    } else {
      // Changing the source leaves the copy as it was.
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) source.Row(y)[x] = Expected(x, y, kOverwritten);
      }
      ExpectTagged(made, kSource);
      ExpectTagged(source, kOverwritten);
    }
  }
}

TEST(PixelStorageTest, SelfAssignmentKeepsThePixels) {
  constexpr uint16_t kTag = 5;
  PixelStorage storage = Tagged(kTag);
  PixelStorage& alias = storage;
  storage = alias;
  ExpectTagged(storage, kTag);
  storage = std::move(alias);
  ExpectTagged(storage, kTag);
}

TEST(PixelStorageTest, AnEmptyStorageReadsNothing) {
  ExpectEmpty(PixelStorage());
  ExpectEmpty(PixelStorage(0, 0));
}

}  // namespace
}  // namespace bmm_tests

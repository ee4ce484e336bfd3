// What the hot paths allocate and read: lookups allocate nothing and read one pixel, and a
// separation allocates its two rows and one bit set, whatever the image's height. This program
// counts the allocations of the test's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "minihost/platform/win32_standin/cursor.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

using testing_support::AllocationCounter;

// Pixel storage the test owns, the size of a real bitmap: pixel (x, y) is {x, y, kViewTag,
// 65535}. Reading pixels is inline over the storage's buffer, so a lookup's reads cannot be
// counted; instead the values it answers show which storage and which texel it read.
class TaggedStorage final : public BitmapPixels {
 public:
  static constexpr uint16_t kViewTag = 4321;
  TaggedStorage(uint16_t w, uint16_t h) : buffer(static_cast<size_t>(w) * h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        buffer[static_cast<size_t>(y) * w + x] = {static_cast<uint16_t>(x),
                                                  static_cast<uint16_t>(y), kViewTag, 65535};
      }
    }
    width = w;
    height = h;
    firstPixel = buffer.data();
    rowStride = w;
  }

 private:
  std::vector<BMM_Color_64> buffer;
};

// A real bitmap whose plain pixels are the tagged storage; filtered lookups go to the real
// bitmap and are counted.
class CountingBitmap final : public Bitmap {
 public:
  explicit CountingBitmap(Bitmap* counted)
      : real(counted), storage(counted->Storage()->Width(), counted->Storage()->Height()) {
    pixelStorage = &storage;
  }
  void DeleteThis() override { delete this; }
  uint16_t Width() const override { return real->Width(); }
  uint16_t Height() const override { return real->Height(); }
  BitmapStatus GoTo(BitmapInfo* info) override { return real->GoTo(info); }
  int PutPixels(int x, int y, int count, const BMM_Color_64* pixels) override {
    return real->PutPixels(x, y, count, pixels);
  }
  int SetFilter(int code) override { return real->SetFilter(code); }
  int GetFiltered(float u, float v, float du, float dv, BMM_Color_64* pixel) override {
    ++filteredReads;
    return real->GetFiltered(u, v, du, dv, pixel);
  }
  Bitmap* real;
  TaggedStorage storage;
  int filteredReads = 0;
};

class HotPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texture = NewTexture();
    texture->SetMapName(WriteCoordinateImage(dir, "image.tif", kWidth, kHeight).c_str());
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  }
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 100;
  testing_support::TempDir dir;
  TexturePtr texture;
  ShadingContext sc;
};

TEST_F(HotPathTest, LookupsAndEvaluationsAllocateNothing) {
  FieldColorSampler& color = TextureProbe::ColorSampler(*texture);
  FieldAlphaSampler& alpha = TextureProbe::AlphaSampler(*texture);
  const int filters[] = {kFilterPyramidal, kFilterSummedArea, kFilterNone};
  for (int mode : filters) {
    texture->SetFilterMode(mode);
    // The host builds its filter tables lazily on the first filtered lookup; that is its own
    // allocation, not the lookup's.
    color.FilteredColorAt(sc, 0.5f, 0.5f, 0.1f, 0.1f);
    sc.uvw = Vector3{0.3f, 0.6f, 0.0f};
    sc.duvw = Vector3{0.01f, 0.01f, 0.0f};
    AllocationCounter counter;
    float sink = 0.0f;
    for (int parity : {0, 1}) {
      CurrentFieldParity = parity;
      for (float u : {0.1f, 0.5f, -2.3f}) {
        for (float v : {0.0f, 0.7f, 5.5f}) {
          sink += color.ColorAt(sc, u, v).r;
          sink += color.FilteredColorAt(sc, u, v, 0.05f, 0.05f).g;
          sink += color.MonoAt(sc, u, v);
          sink += color.FilteredMonoAt(sc, u, v, 0.05f, 0.05f);
          sink += alpha.MonoAt(sc, u, v);
          sink += alpha.FilteredMonoAt(sc, u, v, 0.05f, 0.05f);
          sink += alpha.ColorAt(sc, u, v).a;
        }
      }
      sink += texture->EvaluateColor(sc).b;
      sink += texture->EvaluateMono(sc);
      sink += texture->EvaluateNormalPerturbation(sc).x;
    }
    EXPECT_EQ(counter.Count(), 0) << "filter mode " << mode;
    EXPECT_GE(sink, 0.0f);
  }
}

TEST_F(HotPathTest, RepeatedLoadForTheSameFrameAllocatesNothing) {
  AllocationCounter counter;
  for (TimeTicks t : {0, 40, 80, 159}) EXPECT_EQ(texture->LoadFrameForTime(t), kBmmOk);
  EXPECT_EQ(counter.Count(), 0);
}

TEST_F(HotPathTest, SeparationAllocatesTwoRowsAndOneBitSet) {
  // One separation first: the host's cursor record grows once, then keeps its room.
  ASSERT_TRUE(texture->SeparateFields());
  minihost::ResetCursorState();
  std::vector<size_t> sizes;
  {
    AllocationCounter counter;
    ASSERT_TRUE(texture->SeparateFields());
    sizes = counter.Sizes();
  }
  const size_t row = kWidth * sizeof(BMM_Color_64);
  const size_t bits = (kHeight + 63) / 64 * sizeof(uint64_t);
  std::sort(sizes.begin(), sizes.end());
  std::vector<size_t> expected = {row, row, bits};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sizes, expected);
}

TEST_F(HotPathTest, PlainLookupsReadOnePixelAndFilteredOnesOneFilteredPixel) {
  constexpr float kU = 0.2f;
  constexpr float kV = 0.3f;
  constexpr float kScale = 65536.0f;
  auto* counting = new CountingBitmap(TextureProbe::GetBitmap(*texture));
  FieldColorSampler color;
  FieldAlphaSampler alpha;
  color.SetBitmap(counting);
  alpha.SetBitmap(counting);
  // The same lookup through the real bitmap: its pixel (x, y) holds the column x and the source
  // row of bitmap row y.
  FieldColorSampler realColor;
  realColor.SetBitmap(TextureProbe::GetBitmap(*texture));
  const RgbaColor real = realColor.ColorAt(sc, kU, kV);

  // The plain lookup answers exactly one texel of the storage the bitmap hands out: the texel
  // the real bitmap's lookup read.
  const RgbaColor viewed = color.ColorAt(sc, kU, kV);
  const int column = static_cast<int>(viewed.r * kScale);
  const int row = static_cast<int>(viewed.g * kScale);
  EXPECT_EQ(viewed.b * kScale, TaggedStorage::kViewTag);
  EXPECT_EQ(column, static_cast<int>(real.r * kScale));
  const std::vector<int> sourceRows = RowTags(TextureProbe::GetBitmap(*texture));
  ASSERT_GE(row, 0);
  ASSERT_LT(row, static_cast<int>(sourceRows.size()));
  EXPECT_EQ(sourceRows[row], static_cast<int>(real.g * kScale));
  const BMM_Color_64 texel{static_cast<uint16_t>(column), static_cast<uint16_t>(row),
                           TaggedStorage::kViewTag, 65535};
  EXPECT_FLOAT_EQ(color.MonoAt(sc, kU, kV),
                  (texel.r / kScale + texel.g / kScale + texel.b / kScale) / 3.0f);
  EXPECT_EQ(alpha.MonoAt(sc, kU, kV), texel.a / kScale);
  EXPECT_EQ(counting->filteredReads, 0);

  // Filtered lookups go to the bitmap's filter once each and not to the storage: the real image
  // has no blue, the tagged storage has it everywhere.
  EXPECT_EQ(color.FilteredColorAt(sc, kU, kV, 0.1f, 0.1f).b, 0.0f);
  color.FilteredMonoAt(sc, kU, kV, 0.1f, 0.1f);
  alpha.FilteredMonoAt(sc, kU, kV, 0.1f, 0.1f);
  EXPECT_EQ(counting->filteredReads, 3);

  // The alpha sampler's colour lookups read nothing: the storage is opaque and blue, they
  // answer zero.
  EXPECT_EQ(alpha.ColorAt(sc, kU, kV), RgbaColor{});
  EXPECT_EQ(alpha.FilteredColorAt(sc, kU, kV, 0.1f, 0.1f), RgbaColor{});
  EXPECT_EQ(counting->filteredReads, 3);
  counting->DeleteThis();
}

}  // namespace
}  // namespace texture_tests

// Loading still images, movies and image lists through TheManager, and moving between frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

using testing_support::ChannelValues;
using testing_support::ImageShape;
using testing_support::TempDir;
using testing_support::Widen8;

constexpr int kWidth = 7;
constexpr int kHeight = 5;
constexpr uint16_t kOpaque = 65535;

// Distinct values per channel, column and row, within the file's depth.
ChannelValues Pattern(int x, int y, int bits) {
  int range = bits == 16 ? 65536 : 256;
  int step = bits == 16 ? 251 : 1;
  auto value = [&](int a, int b, int c) {
    return static_cast<uint16_t>(((a * x + b * y + c) * step) % range);
  };
  return {value(37, 11, 3), value(5, 71, 13), value(3, 7, 100), value(17, 29, 1)};
}

// What pixel storage holds for the pattern read from a file of shape.
BMM_Color_64 Expected(int x, int y, const ImageShape& shape) {
  ChannelValues v = Pattern(x, y, shape.bits);
  auto widen = [&](uint16_t c) { return shape.bits == 8 ? Widen8(c) : c; };
  switch (shape.channels) {
    case 1: return {widen(v[0]), widen(v[0]), widen(v[0]), kOpaque};
    case 2: return {widen(v[0]), widen(v[0]), widen(v[0]), widen(v[1])};
    case 3: return {widen(v[0]), widen(v[1]), widen(v[2]), kOpaque};
    default: return {widen(v[0]), widen(v[1]), widen(v[2]), widen(v[3])};
  }
}

struct StillCase {
  const char* extension;
  int channels;
  int bits;
};

class StillImageTest : public testing::TestWithParam<StillCase> {};

// Lossless formats: every pixel comes back exactly, alpha only where the file has it.
TEST_P(StillImageTest, LoadsEveryPixelAndTheAlphaFlag) {
  const StillCase& c = GetParam();
  TempDir dir;
  ImageShape shape{kWidth, kHeight, c.channels, c.bits};
  std::string file =
      testing_support::WriteImage(dir.Path() / (std::string("image.") + c.extension), shape,
                                  [&](int x, int y) { return Pattern(x, y, c.bits); });
  Loaded loaded = Load(file);
  ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  EXPECT_EQ(loaded.status, kBmmOk);
  EXPECT_EQ(loaded.info.width, kWidth);
  EXPECT_EQ(loaded.info.height, kHeight);
  EXPECT_EQ(loaded.bitmap->Width(), kWidth);
  EXPECT_EQ(loaded.bitmap->Height(), kHeight);
  EXPECT_EQ(loaded.info.firstFrame, 0);
  EXPECT_EQ(loaded.info.lastFrame, 0);
  bool hasAlpha = c.channels == 2 || c.channels == 4;
  EXPECT_EQ(loaded.info.flags & kBitmapInfoHasAlpha, hasAlpha ? kBitmapInfoHasAlpha : 0u);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(PixelAt(*loaded.bitmap, x, y), Expected(x, y, shape)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StillImageTest,
    testing::Values(StillCase{"png", 3, 8}, StillCase{"png", 4, 8}, StillCase{"png", 3, 16},
                    StillCase{"png", 4, 16}, StillCase{"png", 1, 8}, StillCase{"png", 2, 8},
                    StillCase{"png", 1, 16}, StillCase{"png", 2, 16}, StillCase{"tif", 3, 8},
                    StillCase{"tif", 4, 16}, StillCase{"tif", 1, 16}, StillCase{"tga", 3, 8},
                    StillCase{"tga", 4, 8}, StillCase{"bmp", 3, 8}, StillCase{"ppm", 3, 8},
                    StillCase{"pgm", 1, 8}, StillCase{"sgi", 4, 16}, StillCase{"dpx", 3, 16}),
    [](const testing::TestParamInfo<StillCase>& param) {
      return std::string(param.param.extension) + "_" + std::to_string(param.param.channels) +
             "ch_" + std::to_string(param.param.bits) + "bit";
    });

// Formats that store other values than written (lossy, or floating point) still load at their
// size with the right alpha flag and values near the written ones.
TEST(LossyImageTest, LoadsNearTheWrittenValues) {
  struct Case {
    const char* extension;
    int channels;
    int tolerance;
  };
  const Case cases[] = {{"jpg", 3, 3 * 257}, {"exr", 4, 40}, {"hdr", 3, 2000}};
  constexpr ChannelValues kValue{20000, 40000, 60000, 30000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    TempDir dir;
    int bits = std::string(c.extension) == "jpg" ? 8 : 16;
    ChannelValues value = kValue;
    if (bits == 8) {
      for (uint16_t& v : value) v = static_cast<uint16_t>(v / 257);
    }
    std::string file = testing_support::WriteSolidImage(
        dir.Path() / (std::string("image.") + c.extension), {8, 8, c.channels, bits}, value);
    Loaded loaded = Load(file);
    ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
    EXPECT_EQ(loaded.info.width, 8);
    EXPECT_EQ((loaded.info.flags & kBitmapInfoHasAlpha) != 0, c.channels == 4);
    BMM_Color_64 p = PixelAt(*loaded.bitmap, 3, 3);
    EXPECT_NEAR(p.r, kValue[0], c.tolerance);
    EXPECT_NEAR(p.g, kValue[1], c.tolerance);
    EXPECT_NEAR(p.b, kValue[2], c.tolerance);
    EXPECT_NEAR(p.a, c.channels == 4 ? kValue[3] : kOpaque, c.channels == 4 ? c.tolerance : 0);
  }
}

TEST(LoadTest, KeepsFlagsItDoesNotOwnAndClearsAStaleAlphaFlag) {
  TempDir dir;
  std::string opaque =
      testing_support::WriteSolidImage(dir.Path() / "rgb.png", {2, 2, 3, 8}, {1, 2, 3, 0});
  BitmapInfo info;
  info.SetName(opaque.c_str());
  info.flags = kBitmapInfoFrameMoved | kBitmapInfoHasAlpha;
  BitmapStatus status = 99;
  BitmapPtr bitmap(TheManager->Load(&info, &status));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(status, kBmmOk);
  EXPECT_EQ(info.flags, kBitmapInfoFrameMoved);
}

// Movies are one frame per subimage; a lossless movie comes back exactly.
TEST(MovieTest, LoadsEveryFrameOfAMovie) {
  constexpr int kFrames = 4;
  constexpr int kMovieWidth = 9;
  constexpr int kMovieHeight = 7;
  TempDir dir;
  auto pixel = [](int f, int x, int y) {
    return ChannelValues{static_cast<uint16_t>(f * 60), static_cast<uint16_t>(x * 25),
                         static_cast<uint16_t>(y * 30), 0};
  };
  std::string movie = testing_support::WriteMovie(dir.Path() / "clip.avi", kMovieWidth,
                                                  kMovieHeight, kFrames, pixel);
  Loaded loaded = Load(movie);
  ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  EXPECT_EQ(loaded.info.firstFrame, 0);
  EXPECT_EQ(loaded.info.lastFrame, kFrames - 1);
  EXPECT_EQ(loaded.info.width, kMovieWidth);
  EXPECT_EQ(loaded.info.height, kMovieHeight);
  EXPECT_EQ(loaded.info.flags & kBitmapInfoHasAlpha, 0u);
  // Out of order, and back to a frame already shown.
  for (int frame : {2, 0, 3, 1, 2}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(GoTo(loaded, frame), kBmmOk) << TheManager->LastError();
    for (int y = 0; y < kMovieHeight; ++y) {
      for (int x = 0; x < kMovieWidth; ++x) {
        ChannelValues v = pixel(frame, x, y);
        ASSERT_EQ(PixelAt(*loaded.bitmap, x, y),
                  (BMM_Color_64{Widen8(v[0]), Widen8(v[1]), Widen8(v[2]), kOpaque}));
      }
    }
  }
}

// Each image of a list gets the frames of its repeat count; the list reads names relative to
// its own folder and skips comments and blank lines.
TEST(ImageListTest, ShowsEachImageForItsRepeatCount) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sub");
  testing_support::WriteSolidImage(dir.Path() / "a.png", {4, 3, 3, 8}, {10, 0, 0, 0});
  testing_support::WriteSolidImage(dir.Path() / "b.png", {4, 3, 4, 8}, {20, 0, 0, 128});
  testing_support::WriteSolidImage(dir.Path() / "sub" / "c d.png", {4, 3, 3, 8}, {30, 0, 0, 0});
  std::string list = testing_support::WriteTextLines(
      dir.Path() / "clip.ifl",
      {"; a comment", "a.png 2", "", "  b.png", "sub/c d.png\t3\r", ";b.png 100"});
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  EXPECT_EQ(loaded.info.firstFrame, 0);
  EXPECT_EQ(loaded.info.lastFrame, 5);
  EXPECT_EQ(loaded.info.width, 4);
  EXPECT_EQ(loaded.info.height, 3);
  EXPECT_EQ(loaded.info.flags & kBitmapInfoHasAlpha, 0u);  // the first image has none
  const BMM_Color_64 a{Widen8(10), 0, 0, kOpaque};
  const BMM_Color_64 b{Widen8(20), 0, 0, Widen8(128)};
  const BMM_Color_64 c{Widen8(30), 0, 0, kOpaque};
  const BMM_Color_64 expected[] = {a, a, b, c, c, c};
  EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, a));
  for (int frame : {5, 0, 2, 1, 3, 4}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(GoTo(loaded, frame), kBmmOk) << TheManager->LastError();
    EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, expected[frame]));
  }
}

// A frame of another size than the first is resized to the first frame's size.
TEST(ImageListTest, ResizesFramesToTheFirstFramesSize) {
  TempDir dir;
  testing_support::WriteSolidImage(dir.Path() / "small.png", {6, 4, 3, 16}, {1000, 2000, 3000, 0});
  testing_support::WriteSolidImage(dir.Path() / "large.png", {15, 11, 4, 16},
                                   {40000, 50000, 60000, 30000});
  std::string list =
      testing_support::WriteTextLines(dir.Path() / "l.ifl", {"small.png", "large.png"});
  Loaded loaded = Load(list, 1);
  ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  EXPECT_EQ(loaded.info.width, 6);
  EXPECT_EQ(loaded.info.height, 4);
  EXPECT_EQ(loaded.bitmap->Width(), 6);
  EXPECT_EQ(loaded.bitmap->Height(), 4);
  // A solid colour stays that colour through the resize (give or take rounding).
  for (const BMM_Color_64& p : AllPixels(*loaded.bitmap)) {
    ASSERT_NEAR(p.r, 40000, 2);
    ASSERT_NEAR(p.g, 50000, 2);
    ASSERT_NEAR(p.b, 60000, 2);
    ASSERT_NEAR(p.a, 30000, 2);
  }
  ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
  EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {1000, 2000, 3000, kOpaque}));
}

// A load reads the description's current frame; one outside the range (left from an earlier
// load) reads the nearest end, while a frame move outside the range fails and clears.
TEST(FrameRangeTest, LoadBringsTheFrameIntoRangeGoToRefusesIt) {
  TempDir dir;
  testing_support::WriteSolidImage(dir.Path() / "a.png", {2, 2, 3, 8}, {1, 0, 0, 0});
  testing_support::WriteSolidImage(dir.Path() / "b.png", {2, 2, 3, 8}, {2, 0, 0, 0});
  std::string list = testing_support::WriteTextLines(dir.Path() / "l.ifl", {"a.png", "b.png"});
  struct Case {
    int loadFrame;
    uint16_t red;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{7, 2}, Case{-3, 1}}) {
    SCOPED_TRACE(c.loadFrame);
    Loaded loaded = Load(list, c.loadFrame);
    ASSERT_NE(loaded.bitmap, nullptr);
    EXPECT_EQ(PixelAt(*loaded.bitmap, 1, 1).r, Widen8(c.red));
  }
  ShownErrors errors;
  TheManager->SetSilentMode(1);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  for (int frame : {2, -1, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
    EXPECT_EQ(GoTo(loaded, frame), kBmmBadFrame);
    EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {}));
    EXPECT_NE(std::string(TheManager->LastError()).find("frame " + std::to_string(frame)),
              std::string::npos)
        << TheManager->LastError();
  }
  EXPECT_EQ(loaded.bitmap->GoTo(nullptr), kBmmBadFrame);
}

// A frame move reads the file again, so pixels changed in memory are replaced.
TEST(GoToTest, ReadsTheFrameAgainAfterPixelsChanged) {
  TempDir dir;
  std::string file =
      testing_support::WriteSolidImage(dir.Path() / "a.png", {3, 2, 3, 8}, {9, 8, 7, 0});
  Loaded loaded = Load(file);
  ASSERT_NE(loaded.bitmap, nullptr);
  BMM_Color_64 black[3] = {};
  ASSERT_EQ(loaded.bitmap->PutPixels(0, 1, 3, black), 1);
  ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
  EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {Widen8(9), Widen8(8), Widen8(7), kOpaque}));
}

}  // namespace
}  // namespace bmm_tests

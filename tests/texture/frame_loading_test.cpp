// LoadFrameForTime: loading, moving to the frame of a time, separating once per fetched frame,
// and the registry entry each texture keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "minihost/bmm/error_display.h"
#include "minihost/bmm/host_bitmap.h"
#include "minihost/core/remap_dir.h"
#include "minihost/platform/win32_standin/cursor.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/scripted_generator.h"
#include "tests/texture/texture_fixtures.h"
#include "texture/loaded_frame_registry.h"

namespace texture_tests {
namespace {

using testing_support::ChannelValues;

// Drives a texture through LoadFrameForTime against image, list and movie files written into a
// temporary directory. Each test names a file, loads at a time in ticks, and then looks at the
// outcome from several sides: the pixels in the texture's bitmap, its samplers, its registry
// entry, the global field parity and the host's cursor history. Every generated frame carries a
// tag in its blue channel, so the pixels themselves show which frame was fetched and how its rows
// were rearranged. The registry, the parity and the cursor history outlive a single texture, so
// tests compare with a baseline or reset them first.
constexpr int kWidth = 6;
constexpr int kHeight = 8;
// The tests use this to compute times but do not pass it to the host, so their expectations hold
// only while the host itself runs at 160 ticks per frame. The parity flips halfway, at 80 ticks.
constexpr TimeTicks kTicksPerFrame = 160;

class FrameLoadingTest : public ::testing::Test {
 protected:
  // The registry is shared by the process, so the tests compare its size with the count taken here
  // rather than with zero.
  void SetUp() override {
    testing_support::LinkedKestrumModule();
    registryCount = TextureProbe::RegistryCount();
  }
  // LoadFrameForTime writes this global, and without the reset a later test would start with the
  // parity left by the last load.
  void TearDown() override { CurrentFieldParity = 0; }

  // A coordinate image whose blue channel carries tag.
  std::string Image(const std::string& name, uint16_t tag = 0) {
    return WriteCoordinateImage(dir, name, kWidth, kHeight, tag);
  }
  // A list of three coordinate frames tagged 0, 1 and 2.
  std::string Sequence() {
    // The list holds bare file names, and the images lie in the same directory as the list.
    // Because a frame's tag equals its position, a pixel read back can be compared directly with
    // the expected frame number.
    std::vector<std::string> lines;
    for (int frame = 0; frame < 3; ++frame) {
      const std::string name = "f" + std::to_string(frame) + ".tif";
      Image(name, static_cast<uint16_t>(frame));
      lines.push_back(name);
    }
    return testing_support::WriteTextLines(dir.Path() / "clip.ifl", lines);
  }
  // This only names the file. The bitmap is fetched by the first LoadFrameForTime, which lets a
  // test change settings or reset the cursor history before the load.
  TexturePtr TextureOn(const std::string& file) {
    TexturePtr texture = NewTexture();
    texture->SetMapName(file.c_str());
    return texture;
  }
  static uint16_t Tag(Bitmap* bitmap) {
    BMM_Color_64 pixel;
    bitmap->Storage()->ReadPixels(0, 0, 1, &pixel);
    return pixel.b;
  }
  // A null bitmap or one of another class gives -1, so a comparison with a filter constant fails
  // as an ordinary expectation instead of crashing.
  static int HostFilter(Bitmap* bitmap) {
    auto* host = dynamic_cast<minihost::bmm::HostBitmap*>(bitmap);
    return host != nullptr ? host->Filter() : -1;
  }
  // Whether the texture's bitmap holds the frame tagged tag, separated exactly once.
  static void ExpectSeparated(VideoFieldMap& texture, uint16_t tag) {
    // A failed ASSERT returns from this helper only, not from the calling test. It keeps the pixel
    // checks below from running on a null bitmap.
    ASSERT_NE(TextureProbe::GetBitmap(texture), nullptr);
    // The row order and the tag are separate checks: the first catches a frame that was left
    // unseparated or separated again, the second catches rows that come from another frame.
    EXPECT_EQ(RowTags(TextureProbe::GetBitmap(texture)), SeparatedOrder(kHeight));
    EXPECT_TRUE(RowsAreWhole(TextureProbe::GetBitmap(texture), tag));
  }

  // The textures are locals of the test bodies, so they are destroyed before this fixture member
  // and the files they were loaded from.
  testing_support::TempDir dir;
  // Baseline for the registry checks: a live texture that has loaded something is expected to add
  // exactly one entry to it.
  int registryCount = 0;
};

TEST_F(FrameLoadingTest, StillImageWithAlpha) {
  TexturePtr texture = TextureOn(Image("still.tif", 3));
  EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  ExpectSeparated(*texture, 3);
  const BitmapInfo& info = texture->GetBitmapInfo();
  EXPECT_NE(info.flags & kBitmapInfoHasAlpha, 0u);
  EXPECT_NE(info.flags & kBitmapInfoFrameMoved, 0u);
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(info.height, kHeight);
  EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceImage);
  // The samplers hold the bitmap pointer themselves, so a load has to hand the new bitmap to both
  // of them. Checking only the texture's own pointer would miss a sampler left behind.
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), TextureProbe::GetBitmap(*texture));
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).GetBitmap(), TextureProbe::GetBitmap(*texture));
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceImage);
  // No filter mode was chosen in this test, so this is the filter a texture starts with.
  EXPECT_EQ(HostFilter(TextureProbe::GetBitmap(*texture)), kBitmapFilterPyramidal);

  LoadedFrameEntry* entry = TextureProbe::RegistryEntry(*texture);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(TextureProbe::InRegistry(entry));
  EXPECT_EQ(entry->frame, 0);
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
}

TEST_F(FrameLoadingTest, ImageWithoutAlphaMakesTheAlphaOpaque) {
  // Three channels of 8 bits leave the image without alpha, while the texture's alpha source still
  // starts as the image's alpha. Each block below uses a new texture, since the load may change
  // that setting.
  const std::string rgb = testing_support::WriteSolidImage(dir.Path() / "rgb.png",
                                                           {kWidth, kHeight, 3, 8}, {9, 8, 7, 0});
  {
    TexturePtr texture = TextureOn(rgb);
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
    EXPECT_EQ(texture->GetBitmapInfo().flags & kBitmapInfoHasAlpha, 0u);
    EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceNone);
    EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceNone);
  }
  {
    // With an editor open, the editor applies the rule to the texture and its controls.
    TexturePtr texture = TextureOn(rgb);
    // The link is declared after the texture and therefore destroyed before it, which is why the
    // editor is detached again right after the load.
    RecordingEditorLink link;
    texture->SetOpenEditor(&link);
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
    texture->SetOpenEditor(nullptr);
    // The load sends the editor a single update with 0 and leaves the texture's own setting alone.
    // This link only records the call, so the alpha source below is still the image.
    EXPECT_EQ(link.alphaUpdates, std::vector<int>{0});
    EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceImage);
  }
  {
    // Another alpha source is left as the user chose it.
    TexturePtr texture = TextureOn(rgb);
    // Only the image alpha source falls back when the file has no alpha. An intensity computed
    // from the colours needs no alpha channel, so it stays.
    texture->SetAlphaSource(kAlphaSourceRgbIntensity);
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
    EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceRgbIntensity);
    EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceRgbIntensity);
  }
}

TEST_F(FrameLoadingTest, SecondCallInTheSameFrameDoesNothing) {
  TexturePtr texture = TextureOn(Image("still.tif"));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
  minihost::ResetCursorState();
  // Clearing the parity makes the 1 expected below proof that the second call wrote it. Tick 80 is
  // still frame 0 but starts its second half, so the parity changes although nothing is fetched.
  CurrentFieldParity = 0;
  EXPECT_EQ(texture->LoadFrameForTime(kTicksPerFrame / 2), kBmmOk);
  EXPECT_EQ(CurrentFieldParity, 1);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), bitmap);
  // Both a load and a separation set cursors, so an empty history shows that neither took place.
  EXPECT_TRUE(minihost::CursorHistory().empty());
  // Separated once, not twice.
  ExpectSeparated(*texture, 0);
}

TEST_F(FrameLoadingTest, CursorsAroundALoadAndASeparation) {
  TexturePtr texture = TextureOn(Sequence());
  minihost::ResetCursorState();
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  const HCURSOR wait = minihost::WaitCursor();
  const HCURSOR arrow = minihost::ArrowCursor();
  // The load, then the separation of the fetched frame.
  EXPECT_EQ(minihost::CursorHistory(), (std::vector<HCURSOR>{wait, arrow, wait, arrow}));
  // Without this reset the four entries of the first load would still stand in front of those of
  // the frame move.
  minihost::ResetCursorState();
  ASSERT_EQ(texture->LoadFrameForTime(kTicksPerFrame), kBmmOk);
  // A frame move shows no cursor of its own; the separation does.
  EXPECT_EQ(minihost::CursorHistory(), (std::vector<HCURSOR>{wait, arrow}));
  EXPECT_EQ(minihost::CurrentCursor(), arrow);
}

TEST_F(FrameLoadingTest, SequenceFollowsTheTime) {
  TexturePtr texture = TextureOn(Sequence());
  struct Step {
    TimeTicks t;
    uint16_t frame;
    int32_t parity;
  };
  // The sequence loops over 480 ticks. At 400, 400 / 160 gives frame 2 and 400 / 80 = 5 is odd, so
  // the parity is 1; -1 counts back from the end to offset 479, which is also frame 2 in its
  // second half. The order is deliberate in effect: 0 to 80 and -1 to 330 stay on one frame and
  // must not separate it again, while 330 to 170 moves backward.
  const Step steps[] = {{0, 0, 0},   {80, 0, 1},  {160, 1, 0}, {400, 2, 1},
                        {480, 0, 0}, {-1, 2, 1},  {330, 2, 0}, {170, 1, 0}};
  for (const Step& step : steps) {
    EXPECT_EQ(texture->LoadFrameForTime(step.t), kBmmOk) << step.t;
    EXPECT_EQ(CurrentFieldParity, step.parity) << step.t;
    EXPECT_EQ(TextureProbe::RegistryEntry(*texture)->frame, step.frame) << step.t;
    EXPECT_EQ(texture->GetBitmapInfo().currentFrame, step.frame) << step.t;
    ExpectSeparated(*texture, step.frame);
  }
  EXPECT_EQ(texture->GetBitmapInfo().firstFrame, 0);
  EXPECT_EQ(texture->GetBitmapInfo().lastFrame, 2);
}

TEST_F(FrameLoadingTest, MovieFrames) {
  const std::string movie = testing_support::WriteMovie(
      dir.Path() / "clip.avi", kWidth, kHeight, 3, [](int frame, int x, int y) {
        // Red encodes the column, green the row and blue the frame. The largest values are 100,
        // 210 and 160, so all of them fit 8 bits.
        return ChannelValues{static_cast<uint16_t>(x * 20), static_cast<uint16_t>(y * 30),
                             static_cast<uint16_t>(frame * 80), 0};
      });
  TexturePtr texture = TextureOn(movie);
  // Going from 2 to 1 makes the movie step backward as well as skip ahead.
  for (int frame : {0, 2, 1}) {
    ASSERT_EQ(texture->LoadFrameForTime(frame * kTicksPerFrame), kBmmOk) << frame;
    EXPECT_EQ(texture->GetBitmapInfo().lastFrame, 2);
    Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
    ASSERT_NE(bitmap, nullptr);
    std::vector<int> rows;
    for (int y = 0; y < kHeight; ++y) {
      BMM_Color_64 pixel;
      bitmap->Storage()->ReadPixels(1, y, 1, &pixel);
      EXPECT_EQ(pixel.r, testing_support::Widen8(20));
      EXPECT_EQ(pixel.b, testing_support::Widen8(static_cast<uint16_t>(frame * 80)));
      // Dividing green by the widened step of 30 recovers the source row stored at y: a source row
      // 3 was written as 90 and gives 3 again. The collected numbers are thus the row order after
      // separation.
      rows.push_back(pixel.g / testing_support::Widen8(30));
    }
    EXPECT_EQ(rows, SeparatedOrder(kHeight)) << frame;
  }
  // A movie has no alpha: the colour lookups become opaque.
  EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceNone);
}

TEST_F(FrameLoadingTest, NothingNamedAnswersFourEveryTime) {
  TexturePtr texture = NewTexture();
  minihost::ResetCursorState();
  // The times cover the start, a later frame and a time before the start; the missing name decides
  // the answer in each case.
  for (TimeTicks t : {0, 160, -5}) EXPECT_EQ(texture->LoadFrameForTime(t), kBmmNoFile);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
  EXPECT_TRUE(minihost::CursorHistory().empty());
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount);

  // Even with a bitmap still loaded, a texture whose name was cleared neither fetches nor
  // re-points its samplers.
  texture->SetMapName(Image("still.tif").c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
  texture->SetMapName("");
  // Clearing the samplers by hand makes them detectors: if the call below pointed them at the
  // bitmap again, they would no longer be null.
  TextureProbe::ColorSampler(*texture).SetBitmap(nullptr);
  TextureProbe::AlphaSampler(*texture).SetBitmap(nullptr);
  CurrentFieldParity = 0;
  EXPECT_EQ(texture->LoadFrameForTime(kTicksPerFrame / 2), kBmmNoFile);
  // Tick 80 would give parity 1 for a named image, so the untouched 0 shows that the call returns
  // before it maps the time to a frame.
  EXPECT_EQ(CurrentFieldParity, 0);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), bitmap);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), nullptr);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).GetBitmap(), nullptr);
}

TEST_F(FrameLoadingTest, FailedLoadsLeaveNoBitmapAndNoEntry) {
  std::vector<std::string> shown;
  // The printer captures the local vector by reference, so the previous one has to be put back
  // before this function returns. The checks up to that point are EXPECTs, which do not leave the
  // function early; an ASSERT among them could skip the restore.
  auto previousPrinter = minihost::bmm::SetBitmapErrorPrinter(
      [&shown](const std::string& text) { shown.push_back(text); });

  const std::string good = Image("good.tif");
  std::ifstream in(good, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half of a valid image gives a file that exists and opens but cannot be read completely, a
  // different failure from a missing file.
  bytes.resize(bytes.size() / 2);
  const std::string truncated = testing_support::WriteBytes(dir.Path() / "cut.png", bytes);
  const std::string missing = (dir.Path() / "missing.png").string();

  struct FailCase {
    std::string file;
    bool missing;
  };
  for (const FailCase& c : {FailCase{missing, true}, FailCase{truncated, false}}) {
    TexturePtr texture = TextureOn(c.file);
    // The sampler gets a value that differs from the texture's own setting. If a failed load still
    // set up the samplers, it would overwrite this value and the check below would notice.
    TextureProbe::ColorSampler(*texture).SetAlphaSource(kAlphaSourceRgbIntensity);
    const BitmapStatus status = texture->LoadFrameForTime(0);
    EXPECT_NE(status, kBmmOk) << c.file;
    if (c.missing) {
      EXPECT_EQ(status, kBmmNoFile);
    }
    EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
    EXPECT_EQ(TextureProbe::RegistryEntry(*texture), nullptr);
    EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceRgbIntensity);
    EXPECT_EQ(TextureProbe::RegistryCount(), registryCount);
    // The next call tries again.
    EXPECT_EQ(texture->LoadFrameForTime(0), status);
  }
  // The manager ran silent: nothing was shown, and the mode is back to what it was.
  EXPECT_TRUE(shown.empty());
  // SetSilentMode returns the mode it replaces. The 0 shows that the failed loads above restored
  // the mode, and the call also turns silence on for the next load.
  EXPECT_EQ(TheManager->SetSilentMode(1), 0);
  TexturePtr texture = TextureOn(missing);
  texture->LoadFrameForTime(0);
  // With silence already on before the load, the answer must be 1: the load has to restore the
  // earlier mode, not simply switch silence off.
  EXPECT_EQ(TheManager->SetSilentMode(0), 1);
  minihost::bmm::SetBitmapErrorPrinter(previousPrinter);

  // Once the file exists, the texture loads it.
  std::filesystem::copy_file(good, missing);
  EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  ExpectSeparated(*texture, 0);
}

TEST_F(FrameLoadingTest, FrameMissingFromTheListLeavesItBlack) {
  TexturePtr texture = TextureOn(Sequence());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  ExpectSeparated(*texture, 0);
  // A file of the list goes away after the list was loaded.
  std::filesystem::remove(dir.Path() / "f1.tif");
  const BitmapStatus status = texture->LoadFrameForTime(kTicksPerFrame);
  EXPECT_NE(status, kBmmOk);
  // The entry records frame 1 although its fetch failed. This is what makes the texture treat that
  // frame as current afterwards.
  EXPECT_EQ(TextureProbe::RegistryEntry(*texture)->frame, 1);
  BitmapPixels* storage = TextureProbe::GetBitmap(*texture)->Storage();
  std::vector<BMM_Color_64> row(storage->Width());
  for (int y = 0; y < storage->Height(); ++y) {
    storage->ReadPixels(0, y, storage->Width(), row.data());
    // A coordinate image left over from frame 0 would show non-zero pixels here. Comparing with a
    // zeroed colour covers the alpha as well.
    for (const BMM_Color_64& p : row) EXPECT_EQ(p, BMM_Color_64{}) << "row " << y;
  }
  // The same frame again is not fetched again; the next one reads normally.
  EXPECT_EQ(texture->LoadFrameForTime(kTicksPerFrame + 1), kBmmOk);
  EXPECT_EQ(texture->LoadFrameForTime(2 * kTicksPerFrame), kBmmOk);
  ExpectSeparated(*texture, 2);
}

TEST_F(FrameLoadingTest, FilterModeReachesTheBitmap) {
  TexturePtr texture = TextureOn(Image("still.tif"));
  // Set before there is a bitmap, the mode has to be kept and applied by the load. The later
  // changes must reach the loaded bitmap at once, without another LoadFrameForTime.
  texture->SetFilterMode(kFilterSummedArea);
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
  EXPECT_EQ(HostFilter(bitmap), kBitmapFilterSummedArea);
  texture->SetFilterMode(kFilterNone);
  EXPECT_EQ(HostFilter(bitmap), kBitmapFilterNone);
  texture->SetFilterMode(kFilterPyramidal);
  EXPECT_EQ(HostFilter(bitmap), kBitmapFilterPyramidal);
  // A mode outside the known ones falls back to no filter. The pyramidal filter set just before
  // makes that change visible.
  texture->SetFilterMode(5);
  EXPECT_EQ(HostFilter(bitmap), kBitmapFilterNone);
}

TEST_F(FrameLoadingTest, AlphaSourceSetterRepointsTheSamplers) {
  TexturePtr texture = TextureOn(Image("still.tif"));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  TextureProbe::ColorSampler(*texture).SetBitmap(nullptr);
  TextureProbe::AlphaSampler(*texture).SetBitmap(nullptr);
  texture->SetAlphaSource(kAlphaSourceImage);  // unchanged: nothing happens
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), nullptr);
  // A real change hands the loaded bitmap to both samplers directly from the setter, with no load
  // in between.
  texture->SetAlphaSource(kAlphaSourceRgbIntensity);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), TextureProbe::GetBitmap(*texture));
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).GetBitmap(), TextureProbe::GetBitmap(*texture));
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceRgbIntensity);
}

TEST_F(FrameLoadingTest, ReloadOfTheSameFileSeparatesTheNewBitmap) {
  TexturePtr texture = TextureOn(Image("still.tif", 4));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  LoadedFrameEntry* entry = TextureProbe::RegistryEntry(*texture);
  // The editor's reload: free the bitmap, load the same file at the same frame.
  EXPECT_EQ(texture->HostCommand(kHostCommandReleaseBitmaps, 0), 1);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
  // The frame number is 0 before and after the reload, so it cannot reveal that the pixels are
  // new. The fresh bitmap must still be separated, or its rows would stay in file order.
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  ExpectSeparated(*texture, 4);
  // The entry belongs to the texture, not to the bitmap: it survives the release and the next load
  // uses it again.
  EXPECT_EQ(TextureProbe::RegistryEntry(*texture), entry);
  EXPECT_EQ(entry->frame, 0);
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
  // Reloads do not grow the registry.
  for (int i = 0; i < 3; ++i) {
    texture->FreeBitmap();
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  }
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
  ExpectSeparated(*texture, 4);
}

TEST_F(FrameLoadingTest, AnotherFileReusesTheTexturesEntry) {
  TexturePtr texture = TextureOn(Image("first.tif", 1));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  LoadedFrameEntry* entry = TextureProbe::RegistryEntry(*texture);
  const std::string second = Image("second.tif", 2);
  texture->SetMapName(second.c_str());
  // Freeing is needed as well as renaming, because a texture that still holds a bitmap goes on
  // showing it under the new name.
  texture->FreeBitmap();
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  EXPECT_EQ(TextureProbe::RegistryEntry(*texture), entry);
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
  ExpectSeparated(*texture, 2);
}

TEST_F(FrameLoadingTest, NameChangedWithoutFreeingKeepsTheBitmapAsItIs) {
  TexturePtr texture = TextureOn(Image("first.tif", 1));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
  texture->SetMapName(Image("other.tif", 2).c_str());
  minihost::ResetCursorState();
  // The bitmap in place already shows the frame for this time, so the new name alone does not
  // cause a fetch. The pixels keep tag 1 from the first file.
  EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), bitmap);
  EXPECT_TRUE(minihost::CursorHistory().empty());
  ExpectSeparated(*texture, 1);
}

TEST_F(FrameLoadingTest, TwoTexturesOnOneFileAtTheSameFrame) {
  const std::string file = Image("shared.tif", 6);
  TexturePtr first = TextureOn(file);
  TexturePtr second = TextureOn(file);
  ASSERT_EQ(first->LoadFrameForTime(0), kBmmOk);
  ASSERT_EQ(second->LoadFrameForTime(0), kBmmOk);
  // Both are checked only after both loads. If the second load touched pixels used by the first
  // texture, or took the shared file for already separated, one of these two would fail.
  ExpectSeparated(*first, 6);
  ExpectSeparated(*second, 6);
  EXPECT_NE(TextureProbe::RegistryEntry(*first), TextureProbe::RegistryEntry(*second));
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 2);
  // Rendering both again in the same frame changes neither.
  ASSERT_EQ(first->LoadFrameForTime(80), kBmmOk);
  ASSERT_EQ(second->LoadFrameForTime(80), kBmmOk);
  ExpectSeparated(*first, 6);
  ExpectSeparated(*second, 6);

  LoadedFrameEntry* kept = TextureProbe::RegistryEntry(*first);
  // Destroying a texture removes its own entry and no other, although both entries describe the
  // same file and frame.
  second.reset();
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
  EXPECT_TRUE(TextureProbe::InRegistry(kept));
}

TEST_F(FrameLoadingTest, TwoTexturesOnOneSequenceAtDifferentFrames) {
  const std::string list = Sequence();
  TexturePtr first = TextureOn(list);
  TexturePtr second = TextureOn(list);
  // The elapsed time is the time minus the start time. At t = 160 this texture is at 160 + 320 =
  // 480, which wraps to frame 0 while the first one shows frame 1, so the two never agree on a
  // frame in this loop.
  second->SetStartTime(-2 * kTicksPerFrame);  // two frames ahead
  for (TimeTicks t : {0, 160, 0, 320, 480}) {
    ASSERT_EQ(first->LoadFrameForTime(t), kBmmOk);
    ASSERT_EQ(second->LoadFrameForTime(t), kBmmOk);
    const auto firstFrame = static_cast<uint16_t>((t / kTicksPerFrame) % 3);
    const auto secondFrame = static_cast<uint16_t>((t / kTicksPerFrame + 2) % 3);
    ExpectSeparated(*first, firstFrame);
    ExpectSeparated(*second, secondFrame);
  }
}

TEST_F(FrameLoadingTest, CloneShownBesideItsSource) {
  TexturePtr source = TextureOn(Sequence());
  ASSERT_EQ(source->LoadFrameForTime(kTicksPerFrame), kBmmOk);
  minihost::CloneRemapDir remap;
  TexturePtr copy(dynamic_cast<VideoFieldMap*>(source->Clone(remap)));
  ASSERT_NE(copy, nullptr);
  // The source already shows frame 1, but the copy has to fetch and separate that frame in a
  // bitmap of its own.
  ASSERT_EQ(copy->LoadFrameForTime(kTicksPerFrame), kBmmOk);
  ExpectSeparated(*source, 1);
  ExpectSeparated(*copy, 1);
  EXPECT_NE(TextureProbe::GetBitmap(*copy), TextureProbe::GetBitmap(*source));
  for (TimeTicks t : {2 * kTicksPerFrame, 0}) {
    ASSERT_EQ(source->LoadFrameForTime(t), kBmmOk);
    ASSERT_EQ(copy->LoadFrameForTime(t), kBmmOk);
    ExpectSeparated(*source, static_cast<uint16_t>(t / kTicksPerFrame));
    ExpectSeparated(*copy, static_cast<uint16_t>(t / kTicksPerFrame));
  }
  copy.reset();
  // One entry is left, that of the source; the copy's went with it.
  EXPECT_EQ(TextureProbe::RegistryCount(), registryCount + 1);
}

TEST_F(FrameLoadingTest, ResetFreesTheLoadedBitmap) {
  TexturePtr texture = TextureOn(Image("still.tif"));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  RecordingDependent dependent(texture.get());
  // Reset drops the bitmap and notifies the dependent once but keeps the file name, so the next
  // load works without naming the file again.
  texture->Reset();
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
  EXPECT_EQ(dependent.received.size(), 1u);
  EXPECT_NE(std::string(texture->GetMapName()), "");
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  ExpectSeparated(*texture, 0);
}

TEST_F(FrameLoadingTest, UpdateOfALoadedStillImageKeepsItsValidity) {
  TexturePtr texture = TextureOn(Image("still.tif"));
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  auto* generator = new ScriptedGenerator();
  generator->holds = Interval(0, 1000);
  texture->ReplaceReference(kGeneratorRef, generator, true);

  // The interval passed in does not even contain time 10. The result is therefore the texture's
  // validity put in its place, not an intersection with it.
  Interval valid(5, 6);
  texture->Update(10, valid);
  EXPECT_EQ(valid, Interval(0, 1000));
  EXPECT_EQ(generator->updates, 1);
  // Inside the stored validity nothing is asked again; the caller's interval is replaced even
  // though the texture's validity is wider.
  Interval narrow(400, 401);
  texture->Update(500, narrow);
  EXPECT_EQ(narrow, Interval(0, 1000));
  EXPECT_EQ(generator->updates, 1);
  // Asking for the validity inside the stored interval is answered from it, without another update
  // of the generator.
  EXPECT_EQ(texture->Validity(999), Interval(0, 1000));
  EXPECT_EQ(generator->updates, 1);
  // Time 2000 lies beyond the stored end of 1000, so the generator has to be asked again.
  texture->Update(2000, valid);
  EXPECT_EQ(generator->updates, 2);
  // A change message empties the validity: the next update asks again.
  PartSelector part = kAllParts;
  texture->OnReferenceChanged(Interval::Forever(), generator, part, kRefMsgChange);
  texture->Update(2000, valid);
  EXPECT_EQ(generator->updates, 3);
}

TEST_F(FrameLoadingTest, UpdateOfASequenceHoldsAtTheInstant) {
  TexturePtr texture = TextureOn(Sequence());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  Interval valid = Interval::Forever();
  texture->Update(170, valid);
  EXPECT_EQ(valid, Interval(170, 170));
  // The interval comes in as the instant 170 and must leave as the instant 171, though both times
  // show frame 1. Intersecting the two would leave nothing, so the caller's interval is replaced
  // here too.
  texture->Update(171, valid);
  EXPECT_EQ(valid, Interval(171, 171));
}

TEST_F(FrameLoadingTest, LoadMapFilesLoadsForTheTime) {
  TexturePtr texture = TextureOn(Sequence());
  // The time is 420: 420 / 160 gives frame 2 with 100 ticks left over, which is past the half at
  // 80, hence parity 1. Success is answered as 1 here, not as a bitmap status.
  EXPECT_EQ(texture->LoadMapFiles(2 * kTicksPerFrame + 100), 1);
  EXPECT_EQ(CurrentFieldParity, 1);
  ExpectSeparated(*texture, 2);
}

}  // namespace
}  // namespace texture_tests

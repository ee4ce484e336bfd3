// The texture in the viewport: one display handle per frame, made from the separated bitmap,
// and the missing image reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minihost/platform/win32_standin/cursor.h"
#include "minihost/render/viewport_handles.h"
#include "minihost/ui/message_box.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/scripted_generator.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

// A time t lies in frame t / 160, and each half of that span is one field: 240 is the second field
// of frame 1, 410 is in frame 2.
constexpr TimeTicks kTicksPerFrame = 160;
constexpr int kWidth = 4;
// Six rows give three to each field, and the brightest value written, 5 * 40 = 200, still fits in
// 8 bits.
constexpr int kHeight = 6;

// The host's handle maker, noting how many textures were live each time it was asked.
class WatchingMaker final : public ViewportHandleMaker {
 public:
  // The count is taken before the call is passed on, so the handle about to be made is not in it.
  // A handle the texture still held would show as one more than the fixture's baseline.
  ViewportTexture* MakeHandle(Bitmap* bitmap, int symmetryFlags) override {
    liveWhenAsked.push_back(minihost::LiveViewportTextureCount());
    return maker.MakeHandle(bitmap, symmetryFlags);
  }
  int MadeCount() const { return maker.MadeCount(); }
  std::vector<int> liveWhenAsked;

 private:
  minihost::ViewportTextureMaker maker;
};

// The count of live textures and the message box log are global to the process, so the fixture
// measures the first against a baseline and clears the second around each test.
class DisplayTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::LinkedKestrumModule();
    minihost::ClearMessageBoxLog();
    // The baseline is read before the texture exists, so whatever handle the texture makes later
    // counts on top of it.
    liveBefore = minihost::LiveViewportTextureCount();
    texture = NewTexture();
  }
  void TearDown() override {
    // Destroyed here rather than with the fixture's members, which go after TearDown, so that the
    // count can be checked once the texture is gone.
    texture.reset();
    // Destruction released the texture's handle.
    EXPECT_EQ(minihost::LiveViewportTextureCount(), liveBefore);
    minihost::ClearMessageBoxLog();
  }
  // Three 8-bit frames; row y of frame f is (f * 60, y * 40, 7, 255).
  std::string Sequence() {
    std::vector<std::string> lines;
    for (int frame = 0; frame < 3; ++frame) {
      const std::string name = "f" + std::to_string(frame) + ".png";
      // The image has three channels, so the 0 given as the fourth value is not stored and the
      // alpha reads back as 255.
      testing_support::WriteImage(dir.Path() / name, {kWidth, kHeight, 3, 8}, [frame](int, int y) {
        return testing_support::ChannelValues{static_cast<uint16_t>(frame * 60),
                                              static_cast<uint16_t>(y * 40), 7, 0};
      });
      // The list holds bare names, one frame a line, which resolve because the images lie in the
      // same directory as the list.
      lines.push_back(name);
    }
    return testing_support::WriteTextLines(dir.Path() / "clip.ifl", lines);
  }
  int Live() const { return minihost::LiveViewportTextureCount() - liveBefore; }

  testing_support::TempDir dir;
  int liveBefore = 0;
  TexturePtr texture;
  WatchingMaker maker;
};

TEST_F(DisplayTextureTest, AlwaysSupported) { EXPECT_EQ(texture->SupportsViewportDisplay(), 1); }

TEST_F(DisplayTextureTest, BothFieldsOfAFrameShareOneHandle) {
  texture->SetMapName(Sequence().c_str());
  const uint32_t first = texture->ViewportHandle(kTicksPerFrame, maker);
  EXPECT_NE(first, 0u);
  // A load that separates fields changes the cursor, so with the history emptied here any entry
  // after the second request would betray another load.
  minihost::ResetCursorState();
  // Set to 0 by hand so that the 1 expected below can come from the second request alone: 240 is
  // 80 ticks into frame 1, its second field.
  CurrentFieldParity = 0;
  const uint32_t second = texture->ViewportHandle(kTicksPerFrame + kTicksPerFrame / 2, maker);
  EXPECT_EQ(second, first);
  EXPECT_EQ(maker.MadeCount(), 1);
  EXPECT_EQ(Live(), 1);
  // Nothing was loaded for the second request, but its time was mapped.
  EXPECT_TRUE(minihost::CursorHistory().empty());
  EXPECT_EQ(CurrentFieldParity, 1);
}

TEST_F(DisplayTextureTest, TheHandleHoldsTheSeparatedFrame) {
  texture->SetMapName(Sequence().c_str());
  const uint32_t value = texture->ViewportHandle(2 * kTicksPerFrame, maker);
  const minihost::ViewportDisplayTexture* shown = minihost::FindViewportTexture(value);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Width(), kWidth);
  ASSERT_EQ(shown->Height(), kHeight);
  // Even rows of frame 2 in the top half, odd rows in the bottom half.
  const std::vector<int> order = SeparatedOrder(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Four bytes a pixel and no padding: row 3 starts at byte 3 * 4 * 4 = 48. The first pixel is
    // enough, since a row has one colour throughout.
    const uint8_t* pixel = shown->Pixels().data() + static_cast<size_t>(y) * kWidth * 4;
    EXPECT_EQ(pixel[0], 120) << y;
    // The order for height 6 is 0, 2, 4, 1, 3, 5, so row 2 must show 4 * 40 = 160 and row 3, the
    // first of the bottom half, 1 * 40 = 40.
    EXPECT_EQ(pixel[1], order[static_cast<size_t>(y)] * 40) << y;
    EXPECT_EQ(pixel[2], 7) << y;
    EXPECT_EQ(pixel[3], 255) << y;
  }
}

TEST_F(DisplayTextureTest, AnotherFrameReleasesTheHandleBeforeMakingTheNext) {
  texture->SetMapName(Sequence().c_str());
  const uint32_t first = texture->ViewportHandle(0, maker);
  const uint32_t second = texture->ViewportHandle(kTicksPerFrame, maker);
  // Time 410 is 90 ticks into frame 2, so a request in the middle of a frame replaces the handle
  // too.
  const uint32_t third = texture->ViewportHandle(2 * kTicksPerFrame + 90, maker);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(third, 0u);
  EXPECT_EQ(maker.MadeCount(), 3);
  // When each new handle was asked for, the texture held none.
  EXPECT_EQ(maker.liveWhenAsked, (std::vector<int>{liveBefore, liveBefore, liveBefore}));
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(minihost::FindViewportTexture(first), nullptr);
  EXPECT_EQ(minihost::FindViewportTexture(second), nullptr);
  EXPECT_NE(minihost::FindViewportTexture(third), nullptr);
}

TEST_F(DisplayTextureTest, SymmetryFlagsComeFromTheGenerator) {
  texture->SetMapName(Sequence().c_str());
  auto* generator = new ScriptedGenerator();
  generator->symmetryFlags = 5;
  texture->ReplaceReference(kGeneratorRef, generator, true);
  uint32_t value = texture->ViewportHandle(0, maker);
  ASSERT_NE(minihost::FindViewportTexture(value), nullptr);
  EXPECT_EQ(minihost::FindViewportTexture(value)->SymmetryFlags(), 5);
  // Without a generator there is none to ask.
  texture->ReplaceReference(kGeneratorRef, nullptr, true);
  // Asked for another frame so that a new handle has to be made; one kept from frame 0 would still
  // carry the flags 5.
  value = texture->ViewportHandle(kTicksPerFrame, maker);
  ASSERT_NE(minihost::FindViewportTexture(value), nullptr);
  EXPECT_EQ(minihost::FindViewportTexture(value)->SymmetryFlags(), 0);
}

TEST_F(DisplayTextureTest, DisplayOffAndOnMakesANewHandle) {
  texture->SetMapName(Sequence().c_str());
  const uint32_t first = texture->ViewportHandle(0, maker);
  texture->SetViewportDisplay(0);
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(minihost::FindViewportTexture(first), nullptr);
  texture->SetViewportDisplay(1);
  // Switching on makes nothing by itself; the handle comes with the next request.
  EXPECT_EQ(Live(), 0);
  EXPECT_NE(texture->ViewportHandle(0, maker), 0u);
  // Both requests were for frame 0, so a count of 2 shows that the handle was made anew and not
  // found again.
  EXPECT_EQ(maker.MadeCount(), 2);
  EXPECT_EQ(Live(), 1);
  // Switching on while a handle is held keeps it.
  texture->SetViewportDisplay(1);
  EXPECT_EQ(Live(), 1);
}

TEST_F(DisplayTextureTest, DisplayChangeMessageMakesANewHandle) {
  texture->SetMapName(Sequence().c_str());
  texture->ViewportHandle(0, maker);
  // The message as a target the texture depends on sends it.
  texture->GetGenerator()->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgDisplayChanged);
  EXPECT_EQ(Live(), 0);
  EXPECT_NE(texture->ViewportHandle(0, maker), 0u);
  EXPECT_EQ(maker.MadeCount(), 2);
  PartSelector part = kAllParts;
  // Called directly, with no target named, to check the answer as well: the message alone is
  // enough to release the handle.
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgDisplayChanged),
            kRefSucceed);
  EXPECT_EQ(Live(), 0);
  texture->ViewportHandle(0, maker);
  EXPECT_EQ(maker.MadeCount(), 3);
}

TEST_F(DisplayTextureTest, FreeingTheBitmapReleasesTheHandle) {
  texture->SetMapName(Sequence().c_str());
  texture->ViewportHandle(0, maker);
  texture->FreeBitmap();
  EXPECT_EQ(Live(), 0);
  // Puts a handle back first; without it the count would be 0 already and the check after Reset
  // would prove nothing.
  texture->ViewportHandle(0, maker);
  texture->Reset();
  EXPECT_EQ(Live(), 0);
}

TEST_F(DisplayTextureTest, MissingFileShowsOneBoxUntilFreedOrAnotherFile) {
  texture->SetMapName((dir.Path() / "gone" / "missing.png").string().c_str());
  // These times fall in frames 0, 0, 1 and 31, so neither a repeated request nor a new frame
  // reports the file again.
  for (TimeTicks t : {0, 80, 160, 5000}) EXPECT_EQ(texture->ViewportHandle(t, maker), 0u) << t;
  std::vector<minihost::MessageBoxRecord> boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File Not Found: missing.png");
  EXPECT_EQ(boxes[0].title, "Bitmap Texture Error");
  EXPECT_EQ(boxes[0].style, 0x2000u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 1);
  EXPECT_EQ(maker.MadeCount(), 0);

  // Freeing the bitmap (the release command) lets the next request report again.
  texture->HostCommand(kHostCommandReleaseBitmaps, 0);
  EXPECT_EQ(texture->ViewportHandle(0, maker), 0u);
  // The second request after the release stays silent, so the log grows by one, from 1 to 2. It is
  // not cleared between the steps of this test.
  EXPECT_EQ(texture->ViewportHandle(0, maker), 0u);
  EXPECT_EQ(minihost::MessageBoxLog().size(), 2u);

  // Another file chosen, as the editor chooses one: the name, then the bitmap freed.
  texture->SetMapName((dir.Path() / "other.tga").string().c_str());
  texture->FreeBitmap();
  EXPECT_EQ(texture->ViewportHandle(0, maker), 0u);
  // The log is fetched again because the vector is a copy that does not follow later boxes.
  boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "File Not Found: other.tga");

  // Once the file is there, the request finds it.
  texture->SetMapName(Sequence().c_str());
  texture->FreeBitmap();
  EXPECT_NE(texture->ViewportHandle(0, maker), 0u);
  EXPECT_EQ(minihost::MessageBoxLog().size(), 3u);
}

TEST_F(DisplayTextureTest, TheMessageHoldsALongFilePartWhole) {
  // Longer than any fixed formatting buffer; the file need not exist to be reported.
  const std::string filePart = std::string(3000, 'k') + ".png";
  texture->SetMapName((dir.Path() / filePart).string().c_str());
  EXPECT_EQ(texture->ViewportHandle(0, maker), 0u);
  const std::vector<minihost::MessageBoxRecord> boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File Not Found: " + filePart);
}

TEST_F(DisplayTextureTest, DeviceNameIsReportedWhenThereIsNoFileName) {
  // No map name is set, so the text falls back to the device name, cut to the part after the
  // slash.
  texture->GetBitmapInfo().SetDevice("capture/card7");
  EXPECT_EQ(texture->ViewportHandle(0, maker), 0u);
  const std::vector<minihost::MessageBoxRecord> boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File Not Found: card7");
}

TEST_F(DisplayTextureTest, ANewEmptyMapRaisesNoBox) {
  for (TimeTicks t : {0, 160}) EXPECT_EQ(texture->ViewportHandle(t, maker), 0u);
  EXPECT_TRUE(minihost::MessageBoxLog().empty());
  // The failed requests leave the flag at 0, unlike those for a named file that is missing, which
  // set it to 1.
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 0);
}

}  // namespace
}  // namespace texture_tests

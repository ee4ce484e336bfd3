// The decode path: 8-bit files widened exactly to 16-bit storage, and frames of a sequence
// decoded ahead on worker threads into the decoded-frame cache; a movie's frames in a render.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "minihost/bmm/decode_ahead.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/frame_decoding.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/process/task_pool.h"
#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

namespace fs = std::filesystem;
using minihost::bmm::DecodedFrameCache;
using minihost::bmm::FrameCache;
using minihost::bmm::FrameDecodingLoan;
using minihost::bmm::FrameKey;
using minihost::bmm::LentFrameDecoding;
using minihost::bmm::PixelStorage;
using testing_support::ChannelValues;
using testing_support::ImageShape;
using testing_support::TempDir;
using testing_support::Widen8;

constexpr uint16_t kOpaque = 65535;

// Every 8-bit value in every channel, in each layout and in formats with their own readers:
// storage holds 257 × s, which is what the reader's own conversion to 16 bits answered.
TEST(DecodePath, EightBitChannelsWidenToExactly257TimesTheirValue) {
  TempDir dir;
  const char* extensions[] = {"png", "tga", "tif"};
  for (const char* extension : extensions) {
    for (int channels = 1; channels <= 4; ++channels) {
      if (std::string(extension) == "tga" && channels < 3) continue;  // no grey TGA writer
      ImageShape shape{256, 3, channels, 8};
      auto value = [](int x, int y, int c) { return static_cast<uint16_t>((x + 85 * y + 31 * c) % 256); };
      const std::string file = testing_support::WriteImage(
          dir.Path() / ("all" + std::to_string(channels) + "." + extension), shape,
          [&](int x, int y) {
            return ChannelValues{value(x, y, 0), value(x, y, 1), value(x, y, 2), value(x, y, 3)};
          });
      Loaded loaded = Load(file);
      ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
      for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
          const uint16_t v0 = Widen8(value(x, y, 0));
          const uint16_t v1 = Widen8(value(x, y, 1));
          BMM_Color_64 expected;
          switch (channels) {
            case 1: expected = {v0, v0, v0, kOpaque}; break;
            case 2: expected = {v0, v0, v0, v1}; break;
            case 3: expected = {v0, v1, Widen8(value(x, y, 2)), kOpaque}; break;
            default: expected = {v0, v1, Widen8(value(x, y, 2)), Widen8(value(x, y, 3))};
          }
          ASSERT_EQ(PixelAt(*loaded.bitmap, x, y), expected)
              << file << " " << x << "," << y;
        }
      }
    }
  }
}

// Decoders lent to the sequences for the scope's life, as a render lends its own.
class LentDecoders {
 public:
  explicit LentDecoders(int threads, size_t framesAtLeast = 0)
      : decoders(threads, FrameCache(), framesAtLeast), loan({&decoders, nullptr}) {}

 private:
  minihost::bmm::DecodeAhead decoders;
  FrameDecodingLoan loan;
};

class DecodeAhead : public testing::Test {
 protected:
  static constexpr int kFrames = 6;
  void SetUp() override {
    previousBudget = FrameCache().SetBudget(0);  // nothing held from other tests
    FrameCache().SetBudget(previousBudget);
    std::vector<std::string> lines;
    for (int f = 0; f < kFrames; ++f) {
      const std::string name = "f" + std::to_string(f) + ".png";
      testing_support::WriteImage(dir.Path() / name, {9, 6, 4, 8}, [f](int x, int y) {
        return ChannelValues{static_cast<uint16_t>(40 * f + x), static_cast<uint16_t>(y), 7,
                             200};
      });
      lines.push_back(name);
    }
    list = testing_support::WriteTextLines(dir.Path() / "clip.ifl", lines);
  }
  void TearDown() override { FrameCache().SetBudget(previousBudget); }

  FrameKey KeyOf(int frame) const {
    return {(dir.Path() / ("f" + std::to_string(frame) + ".png")).string(), 0, 9, 6};
  }
  minihost::bmm::FileStamp StampOf(int frame) const {
    minihost::bmm::FileStamp stamp;
    minihost::bmm::CheckReadableFile(KeyOf(frame).file, &stamp);
    return stamp;
  }
  bool Held(int frame) {
    const minihost::bmm::FileStamp stamp = StampOf(frame);
    if (minihost::bmm::DecodeAhead* ahead = LentFrameDecoding().ahead) {
      ahead->WaitFor(KeyOf(frame));
    }
    return FrameCache().Holds(KeyOf(frame), stamp);
  }
  // The pixels of every frame, stepping through the list in order.
  std::vector<std::vector<BMM_Color_64>> StepThrough() {
    std::vector<std::vector<BMM_Color_64>> frames;
    Loaded loaded = Load(list);
    EXPECT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
    if (!loaded.bitmap) return frames;
    for (int f = 0; f < kFrames; ++f) {
      EXPECT_EQ(GoTo(loaded, f), kBmmOk);
      frames.push_back(AllPixels(*loaded.bitmap));
    }
    return frames;
  }

  TempDir dir;
  std::string list;
  size_t previousBudget = 0;
};

TEST_F(DecodeAhead, ShowingAFrameDecodesTheNextOnesIntoTheCache) {
  LentDecoders ahead(2);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  // Frame 0 shown: frames 1 and 2 are decoded ahead, frame 3 is not yet.
  EXPECT_TRUE(Held(1));
  EXPECT_TRUE(Held(2));
  EXPECT_FALSE(Held(3));
  ASSERT_EQ(GoTo(loaded, 2), kBmmOk);
  EXPECT_TRUE(Held(4));
}

// A budget of bytes too small for a frame beside the one shown decodes nothing ahead, unless the
// decoders are told to hold frames whatever their size: then the cache's budget grows to hold
// that many (the one shown and the rest ahead), and frames that large are decoded ahead too.
TEST_F(DecodeAhead, FramesHeldAtLeastAreDecodedAheadWhateverTheBudgetOfBytes) {
  const size_t frameBytes = DecodedFrameCache::FrameBytes(9 * 6);
  struct Case {
    size_t framesAtLeast;
    int framesAhead;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{3, 2}}) {
    SCOPED_TRACE("at least " + std::to_string(c.framesAtLeast) + " frames");
    FrameCache().SetBudget(0);
    FrameCache().SetBudget(frameBytes);
    {
      LentDecoders ahead(4, c.framesAtLeast);
      Loaded loaded = Load(list);
      ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
      for (int f = 1; f <= 3; ++f) EXPECT_EQ(Held(f), f <= c.framesAhead) << "frame " << f;
      EXPECT_EQ(FrameCache().Budget(), std::max<size_t>(c.framesAtLeast, 1) * frameBytes);
    }
  }
}

TEST_F(DecodeAhead, FramesReadAheadAreTheFramesReadInTurn) {
  std::vector<std::vector<BMM_Color_64>> inTurn;
  {
    const size_t budget = FrameCache().SetBudget(0);  // every frame decoded by its own read
    inTurn = StepThrough();
    FrameCache().SetBudget(budget);
  }
  LentDecoders ahead(3);
  EXPECT_EQ(StepThrough(), inTurn);
}

TEST_F(DecodeAhead, OffWithoutAScope) {
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  EXPECT_FALSE(Held(1));
}

TEST_F(DecodeAhead, AFrameChangedAfterItWasDecodedAheadIsReadAfresh) {
  LentDecoders ahead(2);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  ASSERT_TRUE(Held(1));
  // Frame 1 is rewritten with other pixels (and another size of file).
  testing_support::WriteImage(dir.Path() / "f1.png", {9, 6, 4, 16}, [](int, int) {
    return ChannelValues{1000, 2000, 3000, 65535};
  });
  ASSERT_EQ(GoTo(loaded, 1), kBmmOk);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 4, 4), (BMM_Color_64{1000, 2000, 3000, 65535}));
}

TEST_F(DecodeAhead, AFrameThatFailsAheadFailsWhenShownAsItWouldHave) {
  LentDecoders ahead(2);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  testing_support::WriteBytes(dir.Path() / "f2.png", {1, 2, 3, 4, 5});
  EXPECT_FALSE(Held(2));
  const int previous = TheManager->SetSilentMode(1);
  EXPECT_EQ(GoTo(loaded, 2), kBmmBadFrame);
  TheManager->SetSilentMode(previous);
  EXPECT_NE(std::string(TheManager->LastError()).find("f2.png"), std::string::npos);
}

// With more frames than the cache holds, a frame decoded ahead is handed over to the bitmap
// rather than copied: it leaves the cache, and showing it again decodes it again.
TEST_F(DecodeAhead, AFrameHandedOverIsGoneFromTheCacheAndShownAgainFromItsFile) {
  std::vector<std::vector<BMM_Color_64>> inTurn;
  {
    const size_t budget = FrameCache().SetBudget(0);
    inTurn = StepThrough();
    FrameCache().SetBudget(budget);
  }
  // Room for four of the six frames: one shown and three decoded ahead.
  FrameCache().SetBudget(4 * DecodedFrameCache::FrameBytes(9 * 6));
  LentDecoders ahead(3);
  EXPECT_EQ(StepThrough(), inTurn);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  for (int f : {1, 2}) {
    ASSERT_TRUE(Held(f));
    ASSERT_EQ(GoTo(loaded, f), kBmmOk);
    EXPECT_FALSE(FrameCache().Holds(KeyOf(f), StampOf(f))) << f;
    EXPECT_EQ(AllPixels(*loaded.bitmap), inTurn[static_cast<size_t>(f)]) << f;
  }
  // Shown again, behind the frames ahead, and then in a loop back to the start.
  for (int f : {1, 1, 0, 5, 0}) {
    ASSERT_EQ(GoTo(loaded, f), kBmmOk);
    EXPECT_EQ(AllPixels(*loaded.bitmap), inTurn[static_cast<size_t>(f)]) << f;
  }
}

TEST_F(DecodeAhead, AFrameChangedAfterItWasDecodedAheadIsReadAfreshWhenHandedOver) {
  FrameCache().SetBudget(4 * DecodedFrameCache::FrameBytes(9 * 6));
  LentDecoders ahead(3);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  ASSERT_TRUE(Held(1));
  testing_support::WriteImage(dir.Path() / "f1.png", {9, 6, 4, 16}, [](int, int) {
    return ChannelValues{1000, 2000, 3000, 65535};
  });
  ASSERT_EQ(GoTo(loaded, 1), kBmmOk);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 4, 4), (BMM_Color_64{1000, 2000, 3000, 65535}));
}

// A reader that hands the frame it read over to the cache (a study before a render) leaves it
// there without a copy, under its file as the read found it: a file changed since is read anew.
TEST_F(DecodeAhead, AFrameReadAndHandedOverIsKeptAsItsFileWas) {
  std::unique_ptr<minihost::bmm::FrameSequence> sequence;
  ASSERT_FALSE(minihost::bmm::FrameSequence::Open(list, &sequence).Failed());
  sequence->KeepDecodedFrames(false);
  PixelStorage storage(9, 6);
  ASSERT_FALSE(sequence->ReadFrame(2, &storage).Failed());
  const BMM_Color_64 read = storage.Row(3)[4];
  ASSERT_FALSE(sequence->HoldsDecoded(2));
  sequence->KeepReadFrame(2, &storage);
  EXPECT_EQ(storage.PixelCount(), 0u);
  EXPECT_TRUE(sequence->HoldsDecoded(2));
  // Only the frame last read is handed over.
  PixelStorage other(9, 6);
  ASSERT_FALSE(sequence->ReadFrame(3, &other).Failed());
  sequence->KeepReadFrame(4, &other);
  EXPECT_EQ(other.PixelCount(), 9u * 6u);
  EXPECT_FALSE(sequence->HoldsDecoded(4));
  PixelStorage shown(9, 6);
  ASSERT_FALSE(sequence->ReadFrame(2, &shown).Failed());
  EXPECT_EQ(shown.Row(3)[4], read);
  testing_support::WriteImage(dir.Path() / "f2.png", {9, 6, 4, 16}, [](int, int) {
    return ChannelValues{1000, 2000, 3000, 65535};
  });
  EXPECT_FALSE(sequence->HoldsDecoded(2));
  ASSERT_FALSE(sequence->ReadFrame(2, &shown).Failed());
  EXPECT_EQ(shown.Row(3)[4], (BMM_Color_64{1000, 2000, 3000, 65535}));
}

// With room for every frame, a frame shown stays kept for the next show.
TEST_F(DecodeAhead, AFrameShownStaysKeptWhenTheCacheHoldsEveryFrame) {
  FrameCache().SetBudget((kFrames + 1) * DecodedFrameCache::FrameBytes(9 * 6));
  LentDecoders ahead(2);
  Loaded loaded = Load(list);
  ASSERT_NE(loaded.bitmap, nullptr);
  ASSERT_TRUE(Held(1));
  ASSERT_EQ(GoTo(loaded, 1), kBmmOk);
  EXPECT_TRUE(FrameCache().Holds(KeyOf(1), StampOf(1)));
}

// A movie read in a render, with more frames than the cache holds, goes from its decoder into
// the bitmap and leaves no copy in the cache, whether the render lends decoders (several
// threads) or only its copying pool (one thread); outside a render, or with room for every
// frame, the frames read are kept. The pixels are those of a read outside a render.
TEST(MovieInARender, KeepsNoCopyOfFramesReadOnceAndShowsTheSamePixels) {
  constexpr int kMovieFrames = 6;
  TempDir dir;
  const std::string movie = testing_support::WriteMovie(
      dir.Path() / "clip.avi", 16, 8, kMovieFrames, [](int f, int x, int y) {
        return ChannelValues{static_cast<uint16_t>(30 * f + x), static_cast<uint16_t>(9 * y),
                             static_cast<uint16_t>(f), 255};
      });
  const size_t previousBudget = FrameCache().SetBudget(0);
  auto stepThrough = [&] {
    std::vector<std::vector<BMM_Color_64>> frames;
    Loaded loaded = Load(movie);
    EXPECT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
    if (!loaded.bitmap) return frames;
    for (int f = 0; f < kMovieFrames; ++f) {
      EXPECT_EQ(GoTo(loaded, f), kBmmOk);
      frames.push_back(AllPixels(*loaded.bitmap));
    }
    return frames;
  };
  const std::vector<std::vector<BMM_Color_64>> outside = stepThrough();
  ASSERT_EQ(outside.size(), size_t{kMovieFrames});
  const size_t fourFrames = 4 * DecodedFrameCache::FrameBytes(16 * 8);
  const size_t everyFrame = (kMovieFrames + 1) * DecodedFrameCache::FrameBytes(16 * 8);
  struct Case {
    const char* name;
    int decoderThreads;  // 0: no decoders lent, as at one thread; -1: nothing lent at all
    size_t budget;
    bool kept;
  };
  const Case cases[] = {
      {"render on several threads", 2, fourFrames, false},
      {"render on one thread", 0, fourFrames, false},
      {"outside a render", -1, fourFrames, true},
      {"render with room for every frame", 2, everyFrame, true},
  };
  for (const Case& c : cases) {
    FrameCache().SetBudget(0);
    FrameCache().SetBudget(c.budget);
    minihost::TaskPool copying(0);
    std::unique_ptr<minihost::bmm::DecodeAhead> decoders;
    if (c.decoderThreads > 0) {
      decoders = std::make_unique<minihost::bmm::DecodeAhead>(c.decoderThreads, FrameCache());
    }
    std::unique_ptr<FrameDecodingLoan> loan;
    if (c.decoderThreads >= 0) {
      loan = std::make_unique<FrameDecodingLoan>(
          minihost::bmm::FrameDecoding{decoders.get(), &copying});
    }
    EXPECT_EQ(stepThrough(), outside) << c.name;
    EXPECT_EQ(FrameCache().HeldFrames() > 0, c.kept) << c.name;
  }
  FrameCache().SetBudget(previousBudget);
}

}  // namespace
}  // namespace bmm_tests

// The decoded-frame cache: frames come back while their files are unchanged, in least recently
// used order out, within the budget; a changed or vanished file is never served from it.
#include "minihost/bmm/decoded_frame_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "minihost/process/task_pool.h"
#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

using minihost::bmm::DecodedFrameCache;
using minihost::bmm::FileStamp;
using minihost::bmm::FrameKey;
using minihost::bmm::PixelStorage;
using testing_support::TempDir;

constexpr int kSide = 4;
constexpr size_t kFrameBytes = kSide * kSide * sizeof(BMM_Color_64);

PixelStorage Filled(uint16_t value) {
  PixelStorage storage(kSide, kSide);
  for (size_t i = 0; i < storage.PixelCount(); ++i)
    storage.Data()[i] = {value, value, value, value};
  return storage;
}

FrameKey Key(const std::string& file, int64_t subimage = 0) {
  return {file, subimage, kSide, kSide};
}

uint16_t Fetched(DecodedFrameCache& cache, const FrameKey& key, const FileStamp& stamp) {
  PixelStorage out(kSide, kSide);
  if (!cache.Fetch(key, stamp, &out)) return 0;
  return out.Data()[kSide * kSide - 1].r;
}

TEST(DecodedFrameCacheTest, AnswersFramesOnlyForTheSameFileState) {
  DecodedFrameCache cache;
  const FileStamp stamp{100, {}};
  cache.Store(Key("a"), stamp, Filled(7));
  cache.Store(Key("a", 1), stamp, Filled(8));
  EXPECT_EQ(Fetched(cache, Key("a"), stamp), 7);
  EXPECT_EQ(Fetched(cache, Key("a", 1), stamp), 8);
  EXPECT_EQ(Fetched(cache, Key("b"), stamp), 0);
  EXPECT_EQ(Fetched(cache, {"a", 0, kSide, kSide + 1}, stamp), 0);  // another size
  // A changed file: the entry is dropped, not served.
  EXPECT_EQ(Fetched(cache, Key("a"), {101, {}}), 0);
  EXPECT_EQ(Fetched(cache, Key("a"), stamp), 0);
  FileStamp touched{100, FileStamp{}.modified + std::chrono::seconds(1)};
  EXPECT_EQ(Fetched(cache, Key("a", 1), touched), 0);
  EXPECT_EQ(cache.HeldFrames(), 0u);
  EXPECT_EQ(cache.HeldBytes(), 0u);
}

TEST(DecodedFrameCacheTest, DropsTheLeastRecentlyUsedBeyondTheBudget) {
  DecodedFrameCache cache;
  cache.SetBudget(3 * kFrameBytes);
  const FileStamp stamp{1, {}};
  cache.Store(Key("a"), stamp, Filled(1));
  cache.Store(Key("b"), stamp, Filled(2));
  cache.Store(Key("c"), stamp, Filled(3));
  EXPECT_EQ(Fetched(cache, Key("a"), stamp), 1);  // a is now the most recent
  cache.Store(Key("d"), stamp, Filled(4));        // drops b
  EXPECT_EQ(cache.HeldFrames(), 3u);
  EXPECT_EQ(cache.HeldBytes(), 3 * kFrameBytes);
  EXPECT_EQ(Fetched(cache, Key("b"), stamp), 0);
  EXPECT_EQ(Fetched(cache, Key("a"), stamp), 1);
  EXPECT_EQ(Fetched(cache, Key("c"), stamp), 3);
  EXPECT_EQ(Fetched(cache, Key("d"), stamp), 4);
  // Storing a frame again replaces it.
  cache.Store(Key("c"), stamp, Filled(9));
  EXPECT_EQ(Fetched(cache, Key("c"), stamp), 9);
  EXPECT_EQ(cache.HeldFrames(), 3u);
  // A smaller budget drops the oldest; a frame over half the budget is not kept.
  EXPECT_EQ(cache.SetBudget(kFrameBytes), 3 * kFrameBytes);
  EXPECT_EQ(cache.HeldFrames(), 1u);
  EXPECT_EQ(Fetched(cache, Key("c"), stamp), 9);
  cache.Store(Key("e"), stamp, Filled(5));
  EXPECT_EQ(Fetched(cache, Key("e"), stamp), 0);
  cache.SetBudget(0);
  EXPECT_EQ(cache.HeldFrames(), 0u);
}

// A frame decoded ahead waits for its show: frames shown already give way first, so that a
// reader in order finds the frames ahead of it.
TEST(DecodedFrameCacheTest, FramesDecodedAheadOutlastFramesShown) {
  DecodedFrameCache cache;
  cache.SetBudget(3 * kFrameBytes);
  const FileStamp stamp{1, {}};
  cache.Store(Key("ahead1"), stamp, Filled(1).TakePixels(), /*decodedAhead=*/true);
  cache.Store(Key("shown"), stamp, Filled(2));
  cache.Store(Key("ahead2"), stamp, Filled(3).TakePixels(), /*decodedAhead=*/true);
  EXPECT_EQ(Fetched(cache, Key("shown"), stamp), 2);  // the most recent, yet shown
  cache.Store(Key("ahead3"), stamp, Filled(4).TakePixels(), /*decodedAhead=*/true);
  EXPECT_FALSE(cache.Holds(Key("shown"), stamp));
  EXPECT_EQ(Fetched(cache, Key("ahead1"), stamp), 1);  // shown now: the first to go
  cache.Store(Key("ahead4"), stamp, Filled(5).TakePixels(), /*decodedAhead=*/true);
  EXPECT_FALSE(cache.Holds(Key("ahead1"), stamp));
  EXPECT_TRUE(cache.Holds(Key("ahead2"), stamp));
  EXPECT_TRUE(cache.Holds(Key("ahead3"), stamp));
  // Only frames waiting for their show are left: the least recently stored goes.
  cache.Store(Key("ahead5"), stamp, Filled(6).TakePixels(), /*decodedAhead=*/true);
  EXPECT_FALSE(cache.Holds(Key("ahead2"), stamp));
  EXPECT_EQ(cache.HeldFrames(), 3u);
  EXPECT_EQ(cache.HeldBytes(), 3 * kFrameBytes);
}

// A frame taken over leaves the cache: it is never handed to a second reader, whose read
// decodes it again; a frame of a file changed since is not handed over at all.
TEST(DecodedFrameCacheTest, AFrameTakenOverIsHandedOutOnce) {
  DecodedFrameCache cache;
  const FileStamp stamp{100, {}};
  cache.Store(Key("a"), stamp, Filled(7).TakePixels(), /*decodedAhead=*/true);
  cache.Store(Key("b"), stamp, Filled(8));
  PixelStorage first = Filled(1);
  ASSERT_TRUE(cache.Take(Key("a"), stamp, &first));
  BMM_Color_64 read;
  ASSERT_EQ(first.ReadPixels(kSide - 1, kSide - 1, 1, &read), 1);  // through the new buffer
  EXPECT_EQ(read.r, 7);
  EXPECT_FALSE(cache.Holds(Key("a"), stamp));
  EXPECT_EQ(cache.HeldFrames(), 1u);
  EXPECT_EQ(cache.HeldBytes(), kFrameBytes);
  PixelStorage second = Filled(2);
  EXPECT_FALSE(cache.Take(Key("a"), stamp, &second));
  EXPECT_EQ(second.Data()[0].r, 2);
  // Changed on disk, or asked at another size: not handed over, and nothing of it is kept.
  EXPECT_FALSE(cache.Take(Key("b"), {101, {}}, &second));
  EXPECT_EQ(second.Data()[0].r, 2);
  EXPECT_EQ(cache.HeldFrames(), 0u);
  cache.Store(Key("c"), stamp, Filled(9));
  PixelStorage other(kSide + 1, kSide);
  EXPECT_FALSE(cache.Take(Key("c"), stamp, &other));
  EXPECT_EQ(cache.HeldBytes(), 0u);
}

// Through the manager: a file rewritten after its frame was kept shows its new pixels.
TEST(DecodedFrameCacheTest, AFileRewrittenSinceIsReadAgain) {
  TempDir dir;
  auto write = [&](uint16_t red) {
    return testing_support::WriteSolidImage(dir.Path() / "a.png", {3, 3, 3, 8}, {red, 0, 0, 0});
  };
  std::string file = write(10);
  Loaded loaded = Load(file);
  ASSERT_NE(loaded.bitmap, nullptr);
  auto modified = std::filesystem::last_write_time(file);
  ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
  write(20);  // the same size on disk
  // Writes close together can share a time stamp; a rewrite a second later cannot.
  std::filesystem::last_write_time(file, modified + std::chrono::seconds(1));
  ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
  EXPECT_EQ(PixelAt(*loaded.bitmap, 2, 2).r, testing_support::Widen8(20));
}

}  // namespace
}  // namespace bmm_tests

namespace bmm_tests {
namespace {

TEST(DecodedFrameCacheTest, AFrameCopiedByAPoolIsTheFrameStored) {
  DecodedFrameCache cache;
  const FileStamp stamp{100, {}};
  // Large enough to be copied in several pieces.
  constexpr int kWide = 1024;
  constexpr int kHigh = 1100;
  PixelStorage stored(kWide, kHigh);
  for (size_t i = 0; i < stored.PixelCount(); ++i) {
    const auto v = static_cast<uint16_t>(i * 7919);
    stored.Data()[i] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), 9};
  }
  const FrameKey key{"big", 0, kWide, kHigh};
  cache.Store(key, stamp, stored);
  minihost::TaskPool pool(3);
  PixelStorage fetched(kWide, kHigh);
  ASSERT_TRUE(cache.Fetch(key, stamp, &fetched, &pool));
  EXPECT_EQ(std::memcmp(fetched.Data(), stored.Data(), stored.PixelCount() * sizeof(BMM_Color_64)),
            0);
}

}  // namespace
}  // namespace bmm_tests

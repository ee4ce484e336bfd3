// An object's chunks in memory: its Save's bytes and answers, and a Load that runs the
// callbacks it registered only when it succeeds.
#include "minihost/scene/chunk_round_trip.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace minihost::scene {
namespace {

constexpr uint16_t kValueChunk = 0x0101;

// Stores one int32 in one chunk; its Save can leave the chunk open or answer a failure, and its
// Load counts the callbacks that ran after it.
class OneValue : public ReferenceMaker {
 public:
  enum class SaveFault { kNone, kChunkLeftOpen, kAnswersError };

  Class_ID ClassID() override { return Class_ID(0x4f4e4556, 0x414c5545); }
  SuperClassId SuperClassID() override { return 0; }

  IOResult Save(ISave* isave) override {
    uint32_t written = 0;
    isave->BeginChunk(kValueChunk);
    isave->Write(&value, sizeof value, &written);
    if (fault != SaveFault::kChunkLeftOpen) isave->EndChunk();
    return fault == SaveFault::kAnswersError ? kIoError : kIoOk;
  }

  IOResult Load(ILoad* iload) override {
    IOResult result = kIoOk;
    while (iload->OpenNextChunk() == kIoOk) {
      uint32_t read = 0;
      if (iload->CurrentChunkId() == kValueChunk &&
          (iload->Read(&value, sizeof value, &read) != kIoOk || read != sizeof value)) {
        result = kIoError;
      }
      iload->CloseCurrentChunk();
    }
    iload->RegisterPostLoadCallback(new Counter(callbacksRun));
    return result;
  }

  int32_t value = 0;
  SaveFault fault = SaveFault::kNone;
  int callbacksRun = 0;

 private:
  class Counter : public PostLoadCallback {
   public:
    explicit Counter(int& counter) : runs(counter) {}
    void RunAfterLoad(ILoad*) override {
      ++runs;
      delete this;
    }

   private:
    int& runs;
  };
};

TEST(ChunkRoundTrip, AValueSavedLoadsBackAndItsCallbackRunsOnce) {
  OneValue saved;
  saved.value = 1234567;
  const SavedChunks chunks = SaveToChunks(saved);
  ASSERT_TRUE(chunks.Complete()) << chunks.error;
  // One chunk header of 6 bytes and the value.
  EXPECT_EQ(chunks.bytes.size(), 6u + sizeof(int32_t));
  OneValue loaded;
  EXPECT_EQ(LoadFromChunks(loaded, chunks.bytes), kIoOk);
  EXPECT_EQ(loaded.value, saved.value);
  EXPECT_EQ(loaded.callbacksRun, 1);
}

TEST(ChunkRoundTrip, ASaveIsCompleteOnlyWhenItAndItsStreamSucceed) {
  struct Case {
    OneValue::SaveFault fault;
    IOResult saved, finished;
  };
  const Case cases[] = {
      {OneValue::SaveFault::kNone, kIoOk, kIoOk},
      {OneValue::SaveFault::kChunkLeftOpen, kIoOk, kIoError},
      {OneValue::SaveFault::kAnswersError, kIoError, kIoOk},
  };
  for (const Case& c : cases) {
    OneValue object;
    object.fault = c.fault;
    const SavedChunks chunks = SaveToChunks(object);
    EXPECT_EQ(chunks.saved, c.saved) << static_cast<int>(c.fault);
    EXPECT_EQ(chunks.finished, c.finished) << static_cast<int>(c.fault);
    EXPECT_EQ(chunks.Complete(), c.saved == kIoOk && c.finished == kIoOk);
    EXPECT_EQ(chunks.error.empty(), c.finished == kIoOk) << chunks.error;
  }
}

TEST(ChunkRoundTrip, AFailedLoadRunsNoCallback) {
  // A value chunk two bytes short: the read fails.
  const ChunkBytes bytes = {0x01, 0x01, 0x08, 0x00, 0x00, 0x00, 0x2a, 0x00};
  OneValue loaded;
  EXPECT_EQ(LoadFromChunks(loaded, bytes), kIoError);
  EXPECT_EQ(loaded.callbacksRun, 0);
}

}  // namespace
}  // namespace minihost::scene

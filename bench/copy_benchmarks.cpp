// The bandwidth references: copying a whole frame, and the out-of-place field split that video
// filters usually do (each row copied into its field's half of a second frame). Both cycle
// through enough frames to run from main memory, as the field separation does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/benchmark_registry.h"
#include "bench/cold_frames.h"
#include "bench/frame_size.h"
#include "bench/shared_data.h"
#include "bench/test_pattern.h"

namespace bench {
namespace {

struct CopyFrames : SharedData {
  FrameSize size;
  std::vector<std::vector<BMM_Color_64>> sources;
  std::vector<std::vector<BMM_Color_64>> destinations;
};

CopyFrames& ColdCopyFrames(FrameSize size) {
  const int count = ColdFrameCount(size.Bytes(), size.Bytes());
  const std::size_t bytes = 2 * static_cast<std::size_t>(count) * size.Bytes();
  return Shared<CopyFrames>(BenchmarkName("copy", size), bytes, [size, count] {
    auto frames = std::make_unique<CopyFrames>();
    frames->size = size;
    for (int i = 0; i < count; ++i) {
      frames->sources.push_back(PatternFrame(size, i));
      frames->destinations.emplace_back(size.Pixels());  // zeroed: every page is touched
    }
    return frames;
  });
}

void BM_Memcpy(benchmark::State& state, FrameSize size) {
  CopyFrames& frames = ColdCopyFrames(size);
  const std::size_t count = frames.sources.size();
  std::size_t next = 0;
  for (auto _ : state) {
    std::memcpy(frames.destinations[next].data(), frames.sources[next].data(), size.Bytes());
    benchmark::ClobberMemory();
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(size.Bytes()));
}

// Even rows to the top half of the destination, odd rows to the bottom half.
void BM_DeinterleaveCopy(benchmark::State& state, FrameSize size) {
  CopyFrames& frames = ColdCopyFrames(size);
  const std::size_t count = frames.sources.size();
  const std::size_t rowPixels = static_cast<std::size_t>(size.width);
  const std::size_t rowBytes = rowPixels * sizeof(BMM_Color_64);
  const int half = (size.height + 1) / 2;  // rows of the even field
  std::size_t next = 0;
  for (auto _ : state) {
    const BMM_Color_64* source = frames.sources[next].data();
    BMM_Color_64* destination = frames.destinations[next].data();
    for (int y = 0; y < size.height; ++y) {
      int to = (y % 2 == 0) ? y / 2 : half + y / 2;
      std::memcpy(destination + static_cast<std::size_t>(to) * rowPixels,
                  source + static_cast<std::size_t>(y) * rowPixels, rowBytes);
    }
    benchmark::ClobberMemory();
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(size.Bytes()));
}

}  // namespace

void RegisterCopyBenchmarks(FrameSize size) {
  Register(BenchmarkName("BM_Memcpy", size), benchmark::kMicrosecond, BM_Memcpy, size);
  Register(BenchmarkName("BM_DeinterleaveCopy", size), benchmark::kMicrosecond,
           BM_DeinterleaveCopy, size);
}

}  // namespace bench

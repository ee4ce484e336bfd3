#include "bench/ratio_targets.h"

#include "bench/frame_size.h"

namespace bench {
namespace {

// The separation must cost no more than a copy of the frame, and clearly less than the
// out-of-place split that it replaces.
constexpr double kSeparationOverMemcpy = 1.0;
constexpr double kSeparationOverDeinterleave = 0.85;
// What a field lookup may add over reading the texel from an array.
constexpr double kSamplerOverRawScanline = 8.0;
constexpr double kSamplerOverRawRandom = 5.0;
// What a field lookup may add over the least a lookup through the sampler interface does.
constexpr double kSamplerOverMinimal = 1.25;
// Fields must cost nothing (within noise) over the host's plain map.
constexpr double kSamplerOverPlainMap = 1.1;
constexpr double kRenderFieldOverPlain = 1.1;
// A frame change: the move, the separation and the filter's rebuild, against one frame copy.
constexpr double kPyramidalChangeOverMemcpy = 4.5;
constexpr double kSummedAreaChangeOverMemcpy = 5.0;

std::vector<RatioTarget> MakeTargets() {
  std::vector<RatioTarget> targets;
  for (FrameSize size : {kStandardDefinition, kHighDefinition, kUltraHighDefinition}) {
    std::string separation = BenchmarkName("BM_SeparateFields", size);
    targets.push_back({separation, BenchmarkName("BM_Memcpy", size), kSeparationOverMemcpy});
    targets.push_back(
        {separation, BenchmarkName("BM_DeinterleaveCopy", size), kSeparationOverDeinterleave});
  }
  targets.push_back({BenchmarkName("BM_SamplerLookup", kHighDefinition, "scanline"),
                     BenchmarkName("BM_RawRead", kHighDefinition, "scanline"),
                     kSamplerOverRawScanline});
  targets.push_back({BenchmarkName("BM_SamplerLookup", kHighDefinition, "random"),
                     BenchmarkName("BM_RawRead", kHighDefinition, "random"),
                     kSamplerOverRawRandom});
  for (const char* order : {"scanline", "random"}) {
    targets.push_back({BenchmarkName("BM_SamplerLookup", kHighDefinition, order),
                       BenchmarkName("BM_MinimalLookup", kHighDefinition, order),
                       kSamplerOverMinimal});
  }
  for (FrameSize size : {kStandardDefinition, kHighDefinition}) {
    for (const char* order : {"scanline", "random"}) {
      targets.push_back({BenchmarkName("BM_SamplerLookup", size, order),
                         BenchmarkName("BM_PlainMapLookup", size, order), kSamplerOverPlainMap});
    }
  }
  for (FrameSize size : {kStandardDefinition, kHighDefinition}) {
    targets.push_back({BenchmarkName("BM_FrameChange", size, "pyramidal"),
                       BenchmarkName("BM_Memcpy", size), kPyramidalChangeOverMemcpy});
    targets.push_back({BenchmarkName("BM_FrameChange", size, "sat"),
                       BenchmarkName("BM_Memcpy", size), kSummedAreaChangeOverMemcpy});
  }
  targets.push_back({BenchmarkName("BM_RenderField", kStandardDefinition, "field"),
                     BenchmarkName("BM_RenderField", kStandardDefinition, "plain"),
                     kRenderFieldOverPlain});
  return targets;
}

}  // namespace

const std::vector<RatioTarget>& RatioTargets() {
  static const std::vector<RatioTarget> targets = MakeTargets();
  return targets;
}

}  // namespace bench

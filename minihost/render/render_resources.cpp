#include "minihost/render/render_resources.h"

#include <algorithm>

#include "minihost/bmm/decoded_frame_cache.h"

namespace minihost {
namespace {

std::unique_ptr<bmm::DecodeAhead> DecodersFor(const RenderResourceLimits& limits) {
  if (limits.threads <= 1 || limits.mostDecodersAhead <= 0) return nullptr;
  return std::make_unique<bmm::DecodeAhead>(std::min(limits.threads, limits.mostDecodersAhead),
                                            bmm::FrameCache(), limits.cacheFramesAtLeast);
}

// Cuts the cache's budget to limit, never raising it; answers the budget before.
size_t CutCacheBudget(size_t limit) {
  bmm::DecodedFrameCache& cache = bmm::FrameCache();
  return cache.SetBudget(std::min(limit, cache.Budget()));
}

}  // namespace

RenderResources::RenderResources(const RenderResourceLimits& limits)
    : shading(limits.threads - 1),
      decoders(DecodersFor(limits)),
      previousBudget(CutCacheBudget(limits.cacheBudget)),
      lent(bmm::FrameDecoding{decoders.get(), &shading}) {}

// The budget comes back first; then the loan ends, the decoders finish what is queued and the
// shading threads end.
RenderResources::~RenderResources() { bmm::FrameCache().SetBudget(previousBudget); }

}  // namespace minihost

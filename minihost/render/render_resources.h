// What one render runs on, owned for its duration: the shading threads, the decoders that work
// ahead on an image sequence, and the decoded-frame cache held within the render's budget.
// Made by the command and handed to what renders; the decoders and the shading threads (which
// copy the frames fetched from the cache between fields, when they are idle) are lent to the
// frame sequences that the map reads (bmm/frame_decoding.h) while the value lives, and the
// cache's budget is as it was before once it ends.
#pragma once

#include <cstddef>
#include <memory>

#include "minihost/bmm/decode_ahead.h"
#include "minihost/bmm/frame_decoding.h"
#include "minihost/process/task_pool.h"

namespace minihost {

struct RenderResourceLimits {
  int threads = 1;            // every thread the render shades on, its own included
  int mostDecodersAhead = 0;  // decoders at most, with more than one thread; none with one
  size_t cacheBudget = 0;     // the decoded-frame cache holds no more meanwhile
  // ... except that, with decoders, it holds at least this many frames of the size they decode
  // (bmm/decode_ahead.h); 0: the budget of bytes alone.
  size_t cacheFramesAtLeast = 0;
};

class RenderResources {
 public:
  explicit RenderResources(const RenderResourceLimits& limits);
  ~RenderResources();
  RenderResources(const RenderResources&) = delete;
  RenderResources& operator=(const RenderResources&) = delete;

  // The threads that shade beside the render's own.
  TaskPool& Shading() { return shading; }

 private:
  TaskPool shading;
  std::unique_ptr<bmm::DecodeAhead> decoders;
  size_t previousBudget;
  bmm::FrameDecodingLoan lent;  // last: lent only while everything above is there
};

}  // namespace minihost

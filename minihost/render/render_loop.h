// The render of a range of output frames: each frame is rendered into the output's pixels (its
// fields' lines shaded and converted on the renderer's threads), then handed to a write-behind
// queue whose encoder threads write it while the next frames render.
// Frames in flight are bounded, and their buffers are reused for the frames that follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minihost/render/field_renderer.h"
#include "minihost/render/output_pixels.h"
#include "minihost/render/progress_bar.h"
#include "minihost/render/write_behind_queue.h"

namespace minihost {

struct RenderLoopOptions {
  int64_t first = 0;
  int64_t last = 0;
  // Encoder threads of the write-behind queue; 0 writes each frame on the calling thread
  // before the next one renders.
  int encoderThreads = 0;
  // Frames rendered but not yet written, at most (at least 1).
  size_t maxInFlight = 1;
  // The pixels the writers take, into which each frame is rendered.
  PixelLayout layout;
  // Frames for which this answers true are neither rendered nor written (but counted as done).
  std::function<bool(int64_t frame)> skip;
};

struct RenderLoopResult {
  // Frames whose loads or frame moves failed, in order, and the first one's reason. They are
  // not written.
  std::vector<int64_t> failedFrames;
  std::string firstFailure;
  // The first frame that could not be written stops the render; no later frame is rendered.
  bool writeFailed = false;
  std::string writeError;
  int64_t skipped = 0;  // frames that skip left alone
};

// The frames a render loop hands to its writers: a write-behind queue of at most
// options.maxInFlight frames, the buffers of written frames kept for the frames that follow, and
// each write's outcome recorded in result (the first failure stops the render). Steps progress
// once per frame written.
class FramesToWrite {
 public:
  FramesToWrite(const RenderLoopOptions& options, RenderLoopResult& result, ProgressBar& progress);
  // Waits until a frame may be added, then hands the buffer to render it into (a written
  // frame's, when one is kept). False, with result.writeFailed, once a write has failed.
  bool NextPixels(OutputPixels* pixels);
  // Queues the rendered frame's pixels for write.
  void Push(OutputPixels pixels, WriteBehindQueue::Writer write);
  // Keeps the buffer of a frame that is not written for the frames that follow.
  void GiveBack(OutputPixels pixels);
  // Waits for every queued write.
  void Finish();

 private:
  void TakeOldest();

  RenderLoopResult& result;
  ProgressBar& progress;
  WriteBehindQueue queue;
  std::vector<OutputPixels> spare;
};

// Renders every frame of the range with renderer and writes frame n (unless its source failed
// to load) with writerFor(n), which
// is called on the calling thread; the writer it answers runs on an encoder thread. Steps
// progress once per frame written, in frame order.
RenderLoopResult RenderFrames(FieldRenderer& renderer, const RenderLoopOptions& options,
                              const std::function<WriteBehindQueue::Writer(int64_t)>& writerFor,
                              ProgressBar& progress);

// How many frames of bytesPerFrame may be in flight within budgetBytes: at least 1, at most
// threads.
size_t FramesInFlight(size_t bytesPerFrame, size_t budgetBytes, int threads);

}  // namespace minihost

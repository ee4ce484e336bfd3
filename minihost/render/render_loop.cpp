/*
 * Renders frames in order on the calling thread while a bounded queue writes them. For each frame
 * NextPixels makes room and supplies a buffer, the renderer fills it, and Push queues it or
 * GiveBack keeps it when the source failed. Write outcomes come back through TakeOldest, which
 * records them in the shared result, so a failed write stops the loop once its outcome is taken.
 */
#include "minihost/render/render_loop.h"

#include <algorithm>
#include <utility>

namespace minihost {

// With 16,588,800 bytes a frame and a budget of 100,000,000, 6 frames fit, cut to 4 when there are
// 4 threads. A budget below one frame still gives 1, and a frame size of 0 avoids the division.
size_t FramesInFlight(size_t bytesPerFrame, size_t budgetBytes, int threads) {
  const size_t fitting = bytesPerFrame > 0 ? budgetBytes / bytesPerFrame : budgetBytes;
  return std::clamp<size_t>(fitting, 1, static_cast<size_t>(std::max(1, threads)));
}

FramesToWrite::FramesToWrite(const RenderLoopOptions& options, RenderLoopResult& outcome,
                             ProgressBar& bar)
    : result(outcome), progress(bar), queue(options.encoderThreads, options.maxInFlight) {}

// Takes the oldest frame's outcome: a failure ends the render; its buffer is used again.
void FramesToWrite::TakeOldest() {
  WriteBehindQueue::Outcome done = queue.TakeOldest();
  // Only the first failure is kept; later outcomes are still taken, so that the queue empties, but
  // no longer step the progress.
  if (done.error.Failed() && !result.writeFailed) {
    result.writeFailed = true;
    result.writeError = std::move(done.error.text);
  }
  if (!result.writeFailed) progress.Step();
  spare.push_back(std::move(done.pixels));
}

bool FramesToWrite::NextPixels(OutputPixels* pixels) {
  if (!queue.HasRoom()) {
    TakeOldest();
    if (result.writeFailed) return false;
  }
  // Without a spare the caller's buffer stays as it came, and rendering into it has to size it.
  if (!spare.empty()) {
    *pixels = std::move(spare.back());
    spare.pop_back();
  }
  return true;
}

void FramesToWrite::Push(OutputPixels pixels, WriteBehindQueue::Writer write) {
  queue.Push(std::move(pixels), std::move(write));
}

void FramesToWrite::GiveBack(OutputPixels pixels) { spare.push_back(std::move(pixels)); }

void FramesToWrite::Finish() {
  while (!queue.Empty()) TakeOldest();
}

RenderLoopResult RenderFrames(FieldRenderer& renderer, const RenderLoopOptions& options,
                              const std::function<WriteBehindQueue::Writer(int64_t)>& writerFor,
                              ProgressBar& progress) {
  RenderLoopResult result;
  FramesToWrite frames(options, result, progress);
  for (int64_t n = options.first; n <= options.last && !result.writeFailed; ++n) {
    // An empty skip is tested first, because calling an empty std::function throws.
    if (options.skip && options.skip(n)) {
      ++result.skipped;
      progress.Step();
      continue;
    }
    OutputPixels pixels;
    if (!frames.NextPixels(&pixels)) break;
    FrameResult frame = renderer.RenderFrame(n, pixels, options.layout);
    if (frame.Failed()) {
      // A frame rendered without its source is not the frame: nothing is written under its
      // name, so that a later render (--skip-existing) makes it and no check accepts it.
      result.failedFrames.push_back(n);
      if (result.firstFailure.empty()) result.firstFailure = frame.text;
      progress.Step();
      frames.GiveBack(std::move(pixels));
      continue;
    }
    WriteBehindQueue::Writer write = writerFor(n);
    frames.Push(std::move(pixels), std::move(write));
  }
  // Reached after a failed write as well. The remaining outcomes go into result by reference, so
  // they must be taken before it is returned.
  frames.Finish();
  return result;
}

}  // namespace minihost

// Pulldown added on output: film frames of the time line rendered once each, whole, and laid
// out over the fields of video frames in a cadence (3:2 or 2:3:3:2, pulldown_sequence.h) from a
// phase, so that four film frames fill five video frames. Output field i (field 2n the first of
// video frame n, 2n + 1 its second) sits at cycle position 2 × phase + i; the film frame shown
// there first is film frame 0 of the layout.
#pragma once

#include <cstdint>
#include <functional>

#include "minihost/bmm/pulldown_sequence.h"
#include "minihost/render/field_renderer.h"
#include "minihost/render/progress_bar.h"
#include "minihost/render/render_loop.h"
#include "minihost/render/write_behind_queue.h"

namespace minihost {

struct PulldownLayout {
  bmm::Cadence cadence = bmm::Cadence::k32;
  int phase = 0;  // 0 to 4
  // The film frames of the time line laid out, first to last.
  int64_t firstFilmFrame = 0;
  int64_t lastFilmFrame = 0;
  // The row parity of each video frame's first field: 0 even rows, 1 odd rows.
  int firstFieldParity = 0;
};

// The film frame (of the time line) that output field i shows; past the last film frame, the
// last.
int64_t FilmFrameOfField(const PulldownLayout& layout, int64_t field);

// The video frames that show every field of each film frame of the layout.
int64_t VideoFrameCount(const PulldownLayout& layout);

// Renders video frames 0 to VideoFrameCount() - 1 of the layout: each film frame is rendered once
// by wholeFrames (a renderer of whole frames, at the film frame's time), and each video frame
// takes the rows of its first field from the film frame of that field, the other rows from the
// film frame of its second field. Video frame n is written with writerFor(n), as RenderFrames
// does (options.first and last are not used). A film frame whose load failed counts against
// every video frame that shows it.
RenderLoopResult RenderPulldownFrames(
    FieldRenderer& wholeFrames, const PulldownLayout& layout, const RenderLoopOptions& options,
    const std::function<WriteBehindQueue::Writer(int64_t)>& writerFor, ProgressBar& progress);

}  // namespace minihost

// What a render farm asks of `render` beyond one process's render: one part of the frame range
// per task (--chunk K/N), frames already complete left alone (--skip-existing), the output files
// of the range listed without rendering (--list-frames), and the whole range checked present
// and readable (--check-complete), and no field-order warning, so that a task does not study the
// footage its submission studied once (--no-field-order-warning). The checks themselves are
// minihost/render/render_farm.h.
#pragma once

#include <optional>

#include "minihost/app/arguments/option_table.h"
#include "minihost/render/frame_chunk.h"
#include "minihost/render/frame_range.h"

namespace minihost::app {

struct FarmOptions {
  std::optional<FrameChunk> chunk;
  bool skipExisting = false;
  bool listFrames = false;
  bool checkComplete = false;
  bool noFieldOrderWarning = false;

  // Whether any option that needs one image file per frame was given.
  bool AnyAsked() const { return chunk || skipExisting || listFrames || checkComplete; }
};

void AddFarmOptions(OptionTable& table, FarmOptions& options);

// The part of range this process renders: range itself without --chunk; nothing for an empty
// part (more parts than frames).
std::optional<FrameRange> FramesOfThisTask(const FrameRange& range, const FarmOptions& options);

}  // namespace minihost::app

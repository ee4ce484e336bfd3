// What the render command renders, planned from its options before anything is written: the
// map it opened, the time line, this task's part of the frames, the renderer's settings, the
// pulldown laid over the output, and where the frames go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "minihost/app/map/map_options.h"
#include "minihost/app/commands/render_options.h"
#include "minihost/app/arguments/value_parsers.h"
#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_range.h"
#include "minihost/render/pulldown_output.h"
#include "minihost/render/render_output.h"
#include "minihost/render/render_settings.h"

namespace minihost::app {

struct RenderJob {
  std::unique_ptr<OpenedMap> opened;  // the map, the scene's roots and the time line's rate
  int32_t ticksPerFrame = 0;          // the time line's
  // The time line's frames this task renders (the film frames, with pulldown added).
  FrameRange frames;
  ImageSize size;            // the output's
  RenderSettings settings;   // what the renderer shades: size, quad, fields
  // Pulldown added: whole film frames laid over the output's fields.
  std::optional<PulldownLayout> pulldown;
  // The image files' names; none for a movie or null output.
  std::optional<FramePattern> pattern;
  bool skipExisting = false;  // leave frames whose file is complete alone (needs pattern)
  std::string saveScene;      // the scene file to write beside the output; empty: none
  RenderOutputSettings output;
  int threads = 1;

  // The output frames: the video frames the film frames fill with pulldown, else frames.
  FrameRange OutputFrames() const;
};

// Plans the job options ask for: checks the output's kind, opens the map (studying its
// footage for --field-order auto and the field-order warning, which it prints), finds the
// frames and this task's part of them, and refuses outputs that would overwrite an input.
// Answers the exit status when the command is done without rendering: a refusal (printed),
// an empty part, or a farm mode that lists or checks the frames' files; nothing when the job
// is to be rendered.
std::optional<int> PlanRenderJob(RenderOptions& options, RenderJob* job);

}  // namespace minihost::app

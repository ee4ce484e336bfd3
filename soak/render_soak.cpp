/*
 * Renders the frames in order through one renderer kept for the whole run, and gives the memory
 * check one step per frame. A failed frame ends the run with its number and the renderer's text in
 * place of the figures.
 */
#include "soak/render_soak.h"

#include <chrono>
#include <cstdio>

#include "host/ticks.h"
#include "minihost/render/field_renderer.h"
#include "soak/flat_memory_check.h"

namespace soak {

SoakResult RunRenderSoak(Texmap& map, int width, int height, int fields) {
  minihost::RenderSettings settings;
  settings.width = width;
  settings.height = height;
  settings.quad = {0, 0, width, height};
  settings.fields = minihost::RenderFields::kEven;
  minihost::FieldRenderer renderer(map, settings, GetTicksPerFrame());
  // An output frame takes two fields and an odd one is dropped: 601 fields give 300 frames,
  // reported as 600 fields.
  const int frames = fields / 2;
  FlatMemoryCheck memory(frames);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    minihost::FrameResult result = renderer.RenderFrame(frame);
    if (result.Failed()) {
      return {false, "render: frame " + std::to_string(frame) + ": " + result.text};
    }
    memory.StepDone(frame + 1);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char head[128];
  std::snprintf(head, sizeof head, "render: %d fields of %dx%d in %.1f s; ", 2 * frames, width,
                height, seconds);
  return {memory.Flat(), head + memory.Figures()};
}

}  // namespace soak

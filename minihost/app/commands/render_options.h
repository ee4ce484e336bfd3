// The render command's options: the map's (map_options.h), the output's, the farm's
// (farm_options.h), threads and pulldown added to the output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "minihost/analysis/footage_pulldown.h"
#include "minihost/app/arguments/farm_options.h"
#include "minihost/app/map/map_options.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/arguments/value_parsers.h"
#include "minihost/render/render_output.h"
#include "minihost/render/render_settings.h"

namespace minihost::app {

struct RenderOptions {
  MapOptions map;
  std::string pattern;
  std::optional<FrameRange> frames;
  std::optional<ImageSize> size;
  std::optional<RenderQuad> quad;
  RenderFields fields = RenderFields::kEven;
  OutputDepth depth = OutputDepth::k16;
  std::string saveScene;
  std::string codec;
  std::vector<CodecOption> codecOptions;
  std::string pixelFormat;
  FarmOptions farm;
  std::optional<int> threads;
  std::optional<analysis::PulldownChoice> pulldownOut;
};

// Adds the options above to the render command's table, with the check that --pulldown-out
// has fields to lay out and no farm option beside it.
void AddRenderOptions(OptionTable& table, RenderOptions& options);

}  // namespace minihost::app

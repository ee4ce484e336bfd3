// A long render: output frames of a sequence rendered to fields, one after the other, as
// `minihost render` renders them, with the resident memory watched after each frame.
#pragma once

#include "host/mtlbase.h"
#include "soak/soak_result.h"

namespace soak {

// Renders fields / 2 output frames of width × height (the quad covers the frame). Fails when a
// frame's load fails or memory does not stay flat.
SoakResult RunRenderSoak(Texmap& map, int width, int height, int fields);

}  // namespace soak

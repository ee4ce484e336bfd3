// Reload cycles of the texture's editor: the map shown in the host's material editor, and the
// Reload button of its Bitmap Parameters page clicked again and again, as a user clicks it, at
// a new time each cycle, with the resident memory watched after each click.
#pragma once

#include "host/mtlbase.h"
#include "soak/soak_result.h"

namespace soak {

// Fails when the page or its button is missing, a cycle leaves no image to show, or memory
// does not stay flat.
SoakResult RunReloadSoak(Texmap& map, int reloads, int frameCount);

}  // namespace soak

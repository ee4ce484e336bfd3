// The files a map reads, named for the refusal of an output that would replace one of them.
#pragma once

#include <string>

#include "minihost/app/map/map_options.h"
#include "minihost/render/output_collisions.h"

namespace minihost::app {

// The name of the footage the opened map shows; empty when it has none.
std::string MapName(const OpenedMap& opened);

// Adds the map's image, or its list and every image the list names, to files as inputs.
void AddMapInputs(OutputCollisions& files, const std::string& mapName);

// Empty when writing role at path replaces neither the scene (when sceneFile is given) nor a
// file of the map's; otherwise the line that refuses it.
std::string FindInputCollision(const std::string& sceneFile, const std::string& mapName,
                               const std::string& role, const std::string& path);

}  // namespace minihost::app

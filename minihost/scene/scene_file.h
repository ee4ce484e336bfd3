// Scene files: every object reachable from the roots, with its class, its own chunks and its
// references, and the scene's settings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/reference.h"
#include "minihost/core/frame_rate.h"
#include "minihost/core/ticks.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/scene_roots.h"

namespace minihost::scene {

// Writes the scene of roots, with ticksPerFrame as its frame rate, and rate, when given and
// running at those ticks, as the rate it declares. On failure answers false with *error naming
// the object or the file and the reason; a file that failed is removed.
bool SaveScene(const std::string& path, const std::vector<ReferenceTarget*>& roots,
               int ticksPerFrame, std::string* error,
               std::optional<FrameRate> rate = std::nullopt);
bool SaveSceneTo(ByteSink& sink, const std::vector<ReferenceTarget*>& roots, int ticksPerFrame,
                 std::string* error, std::optional<FrameRate> rate = std::nullopt);

struct LoadedScene {
  std::unique_ptr<SceneRoots> roots;  // holds the root objects; destroying it deletes them
  int ticksPerFrame = kDefaultTicksPerFrame;  // as the file states it, else the default
  std::optional<FrameRate> frameRate;         // the rate it declares, when it runs at its ticks
  int objectCount = 0;                // objects the file holds
  int olderLayoutNotices = 0;         // how often an object said its data used an older layout
  std::vector<std::string> warnings;  // what the load met that was not damage, one line each
};

// Loads a scene. Objects are created through the registered class descriptors, so the modules
// of their classes must be loaded. On failure answers false with *error naming the byte offset
// and/or the object and what was wrong, and leaves no object of the file alive. The caller names
// the file: a file that cannot be opened answers OpenFailureReason.
bool LoadScene(const std::string& path, LoadedScene& scene, std::string* error);
bool LoadSceneFrom(ByteSource& source, LoadedScene& scene, std::string* error);

// Why the file at path could not be opened, as the reason after its name: a missing file in the
// bitmap manager's words ("file not found"), anything else as a file that cannot be read.
std::string OpenFailureReason(const std::string& path);

// Checks the magic and version at the start of source; false with *error when they are wrong.
bool CheckSceneHeader(ByteSource& source, std::string* error);

// "0xAAAAAAAA:0xBBBBBBBB".
std::string ClassIdText(Class_ID id);

}  // namespace minihost::scene

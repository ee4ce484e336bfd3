// The options through which the render, scene, viewport and edit commands name a map and its
// settings, and the making of that map: from an image (a new map of the chosen class, made
// through its class descriptor, with the settings applied) or from root 0 of a scene file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bitmaptex.h"
#include "host/mtlbase.h"
#include "minihost/analysis/footage_pulldown.h"
#include "minihost/app/arguments/choices.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/core/frame_rate.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/scene/scene_roots.h"

namespace minihost::app {

class FootageStudies;

struct MapOptions {
  std::string mapImage;                 // --map IMAGE
  std::string sceneFile;                // --scene FILE
  std::optional<int32_t> fieldOrder;    // --field-order even|odd|auto: 0, 1, kFieldOrderAuto
  std::optional<int32_t> endCondition;  // --end loop|pingpong|hold: 0, 1, 2
  std::optional<int32_t> startFrame;    // --start-frame N
  std::optional<float> rate;            // --rate R
  std::optional<int32_t> filterMode;    // --filter pyramidal|sat|none: 0, 1, 2
  std::optional<int32_t> alphaSource;   // --alpha image|rgb|none: 0, 2, 3
  std::optional<int32_t> monoOutput;    // --mono rgb|alpha: 0, 1
  std::optional<int> ticksPerFrame;     // --ticks-per-frame N, at least 2
  std::optional<FrameRate> fps;         // --fps R: sets the ticks per frame and the rate
  std::optional<MapClass> mapClass;     // --map-class field|plain; field when not given
  // --pulldown auto|none|3:2|2:3:3:2[:PHASE]: how the host reads the footage, set beside its
  // name (the texture's own settings do not hold it).
  std::optional<analysis::PulldownChoice> pulldown;
  std::string pluginDir;                // --plugins DIR; empty: DefaultPluginDir()
  // Make the map even when --map names no file, so that the map itself reports it (the
  // viewport shows what the map shows for a missing image).
  bool allowMissingImage = false;

  // True when any texture setting was given.
  bool HasSettings() const;
};

// Where a command's map may come from.
enum class MapSources { kImageOrScene, kImageOnly, kSceneOnly };

// Adds the options above to a command's table (--map and --map-class, --scene, as sources
// allows), with the checks that --map and --scene exclude each other and that --map-class goes
// with --map.
void AddMapOptions(OptionTable& table, MapOptions& options,
                   MapSources sources = MapSources::kImageOrScene);

// The map a command works on. It holds the map through the scene's roots: root 0 is the map;
// destroying this deletes the map and everything only it refers to.
class OpenedMap {
 public:
  explicit OpenedMap(std::unique_ptr<scene::SceneRoots> roots);
  ~OpenedMap();
  OpenedMap(const OpenedMap&) = delete;
  OpenedMap& operator=(const OpenedMap&) = delete;

  Texmap* Map() const { return map; }
  // The frame rate of the time line the map runs on: --fps, else 4800 ticks a second over
  // --ticks-per-frame, else the rate of the map's footage where it declares one (for --map),
  // else the scene's or the default ticks per frame.
  const FrameRate& Rate() const { return rate; }
  void SetRate(const FrameRate& r) { rate = r; }
  // The map's settings interface; null when its class has none.
  BitmapTextureInterface* Settings() const { return settings; }
  // Every root, for saving the scene again.
  const std::vector<ReferenceTarget*>& Roots() const { return roots->All(); }

 private:
  std::unique_ptr<scene::SceneRoots> roots;
  Texmap* map = nullptr;
  BitmapTextureInterface* settings = nullptr;
  FrameRate rate;
};

// Loads every plug-in module of dir (*.dlt, in name order); a module that cannot be loaded is
// skipped with a warning line on standard error. Answers false with *error when the folder
// cannot be read or holds no module file.
bool LoadPlugins(const std::string& dir, std::string* error);

// Loads the plug-ins, sets the frame rate (the options, else the scene's, else for --map the
// footage's where its rate has a whole number of ticks per frame), and makes the map
// the options name, with the given settings applied (on top of the scene's, for a scene).
// --field-order auto takes the order of the map's footage and prints the choice (see
// footage_field_order.h); footage whose order cannot be told is an error the user can fix. On
// failure answers null with *error and *exitStatus (kExitUserError or kExitInternalError).
// The footage is studied through studies, which the command shares with its field-order
// warning.
std::unique_ptr<OpenedMap> OpenMap(const MapOptions& options, FootageStudies& studies,
                                   std::string* error, int* exitStatus);

// Applies the settings given in options to a map: through the settings interface, and the
// field order as a preset handed to the map's Load. Answers false with *error when the map
// has no settings interface or refuses the preset.
bool ApplyMapSettings(Texmap& map, const MapOptions& options, std::string* error);

}  // namespace minihost::app

#include "minihost/app/map/map_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "host/ticks.h"
#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/commands.h"
#include "minihost/app/failure.h"
#include "minihost/app/arguments/pulldown_option.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/footage_probe.h"
#include "minihost/bmm/listed_frames.h"
#include "minihost/core/class_registry.h"
#include "minihost/core/ticks.h"
#include "minihost/modules/plugin_folder.h"
#include "minihost/modules/plugin_loader.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/chunk_round_trip.h"
#include "minihost/scene/save_stream.h"
#include "minihost/scene/scene_file.h"

namespace minihost::app {
namespace {

// What the map's opening answers when it fails.
using NoMap = std::unique_ptr<OpenedMap>;

// The start time of a start frame, in ticks; false when it does not fit the time line.
bool StartTimeOf(int32_t frame, TimeTicks* t) {
  int64_t ticks = static_cast<int64_t>(frame) * GetTicksPerFrame();
  if (ticks < std::numeric_limits<TimeTicks>::min() ||
      ticks > std::numeric_limits<TimeTicks>::max()) {
    return false;
  }
  *t = static_cast<TimeTicks>(ticks);
  return true;
}

// Hands the map a stored preset that holds only the field-order chunk, as loading a preset
// does, and runs what its Load registered for after the load.
bool ApplyFieldOrder(Texmap& map, int32_t order, std::string* error) {
  scene::MemorySink sink;
  scene::SaveStream save(sink);
  uint32_t written = 0;
  save.BeginChunk(kestrum::kFieldOrderChunk);
  save.Write(&order, sizeof order, &written);
  save.EndChunk();
  if (save.Finish() != kIoOk) {
    return HandBackError(kExitUserError, "the field-order preset: " + save.ErrorText(), error);
  }
  IOResult result = scene::LoadFromChunks(map, sink.Bytes());
  if (result != kIoOk) {
    return HandBackError(kExitUserError,
                         "the map refused the field-order preset (result " +
                             std::to_string(result) + ")", error);
  }
  return true;
}

// A class that no module offers is the user's to fix (another plug-in folder); a descriptor that
// makes no map is an internal failure. *exitStatus tells which.
Texmap* MakeMap(MapClass mapClass, std::string* error, int* exitStatus) {
  Class_ID classId = mapClass == MapClass::kPlain ? kPlainBitmapMapClassId : kestrum::kFieldMapClassId;
  if (FindClass(classId, kTexmapSuperClassId) == nullptr) {
    return HandBackError<Texmap*>(
        kExitUserError,
        "no loaded plug-in offers the " +
            std::string(mapClass == MapClass::kPlain ? "plain" : "field") + " map class " +
            scene::ClassIdText(classId),
        error, exitStatus);
  }
  Animatable* made = CreateInstance(classId, kTexmapSuperClassId);
  auto* map = dynamic_cast<Texmap*>(made);
  if (map == nullptr) {
    if (made != nullptr) made->DeleteThis();
    return HandBackError<Texmap*>(kExitInternalError,
                                  "the class descriptor of " + scene::ClassIdText(classId) +
                                      " made no map",
                                  error, exitStatus);
  }
  return map;
}

std::unique_ptr<OpenedMap> OpenSceneMap(const MapOptions& options, std::string* error,
                                        int* exitStatus) {
  scene::LoadedScene loaded;
  std::string why;
  if (!scene::LoadScene(options.sceneFile, loaded, &why)) {
    return HandBackError<NoMap>(kExitUserError, options.sceneFile + ": " + why, error, exitStatus);
  }
  for (const std::string& warning : loaded.warnings) {
    std::fprintf(stderr, "minihost: warning: %s: %s; the object reading it went on without it\n",
                 options.sceneFile.c_str(), warning.c_str());
  }
  int ticks = options.ticksPerFrame.value_or(loaded.ticksPerFrame);
  if (options.fps) ticks = TicksPerFrameOfRate(*options.fps).value_or(ticks);
  if (!SetTicksPerFrame(ticks)) {
    return HandBackError<NoMap>(kExitUserError,
                                options.sceneFile + ": the scene's ticks per frame " +
                                    std::to_string(ticks) + " is below " +
                                    std::to_string(kMinimumTicksPerFrame), error, exitStatus);
  }
  if (loaded.roots->Count() == 0 || dynamic_cast<Texmap*>(loaded.roots->Root(0)) == nullptr) {
    return HandBackError<NoMap>(kExitUserError,
                                options.sceneFile + ": the scene's root 0 is not a map", error,
                                exitStatus);
  }
  auto opened = std::make_unique<OpenedMap>(std::move(loaded.roots));
  // The scene's declared rate holds while it runs at its own ticks; --ticks-per-frame N means
  // 4800 / N frames a second.
  const bool ownRate = loaded.frameRate && !options.ticksPerFrame;
  FrameRate rate = ownRate ? *loaded.frameRate : FrameRateOfTicks(ticks);
  opened->SetRate(options.fps.value_or(rate));
  return opened;
}

// The time line of a map made from footage: as the options set it, else at the footage's own
// rate when it declares one that a whole number of ticks per frame can run, else the default.
// probe: the footage's, null when it could not be probed.
FrameRate ImageMapRate(const MapOptions& options, const bmm::FootageProbe* probe) {
  if (options.fps) return *options.fps;
  if (options.ticksPerFrame) return FrameRateOfTicks(*options.ticksPerFrame);
  // Still images, lists and numbered sequences declare no rate, whatever their first file does.
  std::optional<FrameRate> footage =
      probe != nullptr && probe->movie ? probe->header.frameRate : std::nullopt;
  // Footage whose pulldown is removed runs at the rate of its film frames.
  if (footage) footage = RateWithPulldownRemoved(options.mapImage, *footage);
  std::optional<int> ticks = footage ? TicksPerFrameOfRate(*footage) : std::nullopt;
  if (ticks && *ticks >= kMinimumTicksPerFrame) return *footage;
  return FrameRateOfTicks(kDefaultTicksPerFrame);
}

// The check that the map's image is there and can be read, as the user named it: a missing
// file, a folder or an unreadable file is refused here, naming it. For one file the footage's
// probe (probed, its outcome) is that check; a list's own file is checked, and a numbered
// pattern's numbers must name files. Other faults of the footage (a damaged header) are left to
// what reads it, which says so in its own words.
bmm::BmmError CheckMapImage(const std::string& image, const bmm::BmmError& probed) {
  if (!bmm::NamesListedFrames(image)) {
    const bool unreadable = probed.status == kBmmNoFile || probed.status == kBmmUnreadable;
    return unreadable ? probed : bmm::BmmError::Ok();
  }
  bmm::FileStamp stamp;
  bmm::BmmError readable = bmm::CheckReadableFile(image, &stamp);
  // A numbered pattern ("f%04d.png") names the files it numbers; the bitmap manager reads
  // them, and a gap or no file at all is said here, naming the file.
  if (readable.status == kBmmNoFile) {
    std::shared_ptr<const bmm::ImageList> numbered;
    readable = bmm::ReadListedFrames(image, &numbered);
  }
  return readable;
}

std::unique_ptr<OpenedMap> OpenImageMap(const MapOptions& options, std::string* error,
                                        int* exitStatus) {
  // The footage's one probe, made here and shared by everything after: the rate below, the
  // field-order study, the render's plan and the texture's load (footage_probe.h).
  std::shared_ptr<const bmm::FootageProbe> probe;
  const bmm::BmmError probed = bmm::ProbeFootage(options.mapImage, &probe);
  if (!options.allowMissingImage) {
    if (bmm::BmmError readable = CheckMapImage(options.mapImage, probed); readable.Failed()) {
      return HandBackError<NoMap>(kExitUserError, readable.text, error, exitStatus);
    }
  }
  const FrameRate rate = ImageMapRate(options, probe.get());
  SetTicksPerFrame(options.ticksPerFrame.value_or(
      TicksPerFrameOfRate(rate).value_or(kDefaultTicksPerFrame)));
  std::string why;
  int mapStatus = kExitInternalError;
  Texmap* map = MakeMap(options.mapClass.value_or(MapClass::kField), &why, &mapStatus);
  if (map == nullptr) return HandBackError<NoMap>(mapStatus, why, error, exitStatus);
  auto roots = std::make_unique<scene::SceneRoots>();
  roots->Add(map);
  if (auto* settings = dynamic_cast<BitmapTextureInterface*>(map)) {
    settings->SetMapName(options.mapImage.c_str());
  }
  auto opened = std::make_unique<OpenedMap>(std::move(roots));
  opened->SetRate(rate);
  return opened;
}

}  // namespace

bool MapOptions::HasSettings() const {
  return fieldOrder || endCondition || startFrame || rate || filterMode || alphaSource ||
         monoOutput;
}

void AddMapOptions(OptionTable& table, MapOptions& options, MapSources sources) {
  // A scene's map keeps the settings the scene holds unless an option sets them.
  const std::string fromScene = sources == MapSources::kImageOnly ? "" : ", or the scene's";
  if (sources != MapSources::kSceneOnly) {
    table.Add("--map", TextValue("IMAGE", "an image file"), options.mapImage,
              "the image, image file list (.ifl), numbered sequence (f%04d.png or f####.png) "
              "or movie to map");
  }
  if (sources != MapSources::kImageOnly) {
    table.Add("--scene", TextValue("FILE", "a scene file"), options.sceneFile,
              sources == MapSources::kSceneOnly ? "the scene file whose root 0 is the map"
                                                : "a scene file whose root 0 is the map, "
                                                  "instead of --map");
  }
  if (sources != MapSources::kSceneOnly) {
    table.Add("--map-class", ChoiceValue(MapClassChoices()), options.mapClass,
              "the class --map makes: the field texture, or the host's plain bitmap map",
              "field");
  }
  table.Add("--field-order", ChoiceValue(FieldOrderOptionChoices()), options.fieldOrder,
            "the footage's field order: even when rows 0, 2, 4, ... were recorded first; auto: "
            "as its frames show, else as the file declares",
            "even" + fromScene);
  table.Add("--end", ChoiceValue(EndConditionChoices()), options.endCondition,
            "what the sequence shows after its last frame", "loop" + fromScene);
  table.Add("--start-frame", WholeNumberValue<int32_t>("N"), options.startFrame,
            "the frame at which the sequence's first frame shows", "0" + fromScene);
  table.Add("--rate", FiniteNumberValue<float>("R"), options.rate,
            "frames of the sequence per frame of the time line", "1" + fromScene);
  table.Add("--filter", ChoiceValue(FilterChoices()), options.filterMode,
            "the texture filter: mip pyramid, summed-area table or none",
            "pyramidal" + fromScene);
  table.Add("--alpha", ChoiceValue(AlphaSourceChoices()), options.alphaSource,
            "where alpha comes from: the image's, the colour's intensity, or opaque",
            "image" + fromScene);
  table.Add("--mono", ChoiceValue(MonoOutputChoices()), options.monoOutput,
            "the one channel a mono lookup answers", "rgb" + fromScene);
  table.Add("--ticks-per-frame", WholeNumberValue<int32_t>("N", kMinimumTicksPerFrame),
            options.ticksPerFrame, "the time line's ticks per frame",
            sources == MapSources::kSceneOnly
                ? std::string("the scene's")
                : "those of the footage's rate, else " +
                      std::to_string(kDefaultTicksPerFrame) + fromScene);
  table.Add("--fps", FrameRateValue(), options.fps,
            "the time line's frame rate, which sets its ticks per frame (4800 a second; "
            "23.976, 29.97 and 59.94 take those of 24, 30 and 60) and the rate a movie declares",
            sources == MapSources::kSceneOnly
                ? std::string("the scene's")
                : "the footage's own rate where it declares one, else 30" + fromScene);
  table.Add("--pulldown", PulldownValue(), options.pulldown,
            "the footage's pulldown to remove: auto (found per segment), none, 3:2 or 2:3:3:2 "
            "(at the phases found for it, or at the phase after a colon: 3:2:2)",
            "none" + fromScene);
  table.Add("--plugins", TextValue("DIR", "a folder"), options.pluginDir,
            "the folder of the plug-in modules", "../plugins beside the program");
  table.AddCheck([&options](std::string* error) {
    if (!options.mapImage.empty() && !options.sceneFile.empty()) {
      return HandBackError(kExitUserError, "give either --map or --scene, not both", error);
    }
    if (options.fps && options.ticksPerFrame) {
      return HandBackError(kExitUserError, "give either --fps or --ticks-per-frame, not both",
                           error);
    }
    if (options.mapClass && !options.sceneFile.empty()) {
      return HandBackError(kExitUserError,
                           "--map-class applies to --map only; a scene names its map's class",
                           error);
    }
    return true;
  });
}

OpenedMap::OpenedMap(std::unique_ptr<scene::SceneRoots> r) : roots(std::move(r)) {
  map = dynamic_cast<Texmap*>(roots->Root(0));
  settings = dynamic_cast<BitmapTextureInterface*>(map);
}

OpenedMap::~OpenedMap() = default;

bool LoadPlugins(const std::string& dir, std::string* error) {
  PluginFolderLoad folder;
  if (!LoadPluginFolder(dir, &folder, error)) return false;
  for (const std::string& skipped : folder.skipped) {
    std::fprintf(stderr, "minihost: warning: %s\n", skipped.c_str());
  }
  return true;
}

bool ApplyMapSettings(Texmap& map, const MapOptions& options, std::string* error) {
  if (!options.HasSettings()) return true;
  auto* settings = dynamic_cast<BitmapTextureInterface*>(&map);
  if (settings == nullptr) {
    return HandBackError(kExitUserError, "the map has no bitmap settings to set", error);
  }
  if (options.filterMode) settings->SetFilterMode(*options.filterMode);
  if (options.alphaSource) settings->SetAlphaSource(*options.alphaSource);
  if (options.monoOutput) settings->SetMonoOutput(*options.monoOutput);
  if (options.endCondition) settings->SetEndCondition(*options.endCondition);
  if (options.rate) settings->SetPlaybackRate(*options.rate);
  if (options.startFrame) {
    TimeTicks start = 0;
    if (!StartTimeOf(*options.startFrame, &start)) {
      return HandBackError(kExitUserError,
                           "--start-frame " + std::to_string(*options.startFrame) +
                               " lies beyond the time line at " +
                               std::to_string(GetTicksPerFrame()) + " ticks per frame",
                           error);
    }
    settings->SetStartTime(start);
  }
  if (options.fieldOrder) return ApplyFieldOrder(map, *options.fieldOrder, error);
  return true;
}

std::unique_ptr<OpenedMap> OpenMap(const MapOptions& options, FootageStudies& studies,
                                   std::string* error, int* exitStatus) {
  if (options.mapImage.empty() == options.sceneFile.empty()) {
    return HandBackError<NoMap>(kExitUserError, "give --map IMAGE or --scene FILE", error,
                                exitStatus);
  }
  std::string why;
  std::string dir = options.pluginDir.empty() ? DefaultPluginDir() : options.pluginDir;
  if (!LoadPlugins(dir, &why)) return HandBackError<NoMap>(kExitUserError, why, error, exitStatus);
  // The footage's pulldown is set before the map loads it.
  if (options.pulldown && !options.mapImage.empty()) {
    analysis::SetFootagePulldown(options.mapImage, *options.pulldown);
  }
  std::unique_ptr<OpenedMap> opened = options.sceneFile.empty()
                                          ? OpenImageMap(options, error, exitStatus)
                                          : OpenSceneMap(options, error, exitStatus);
  if (!opened) return nullptr;
  if (const char* image = opened->Settings() != nullptr ? opened->Settings()->GetMapName() : "";
      image[0] != '\0') {
    if (options.pulldown && !options.sceneFile.empty()) {
      analysis::SetFootagePulldown(image, *options.pulldown);
    }
    if (!AnnounceFootagePulldown(image, &why)) {
      return HandBackError<NoMap>(kExitUserError, why, error, exitStatus);
    }
  }
  MapOptions settings = options;
  if (settings.fieldOrder == kFieldOrderAuto) {
    const char* image = opened->Settings() != nullptr ? opened->Settings()->GetMapName() : "";
    if (!ChooseAutoFieldOrder(studies, image, &settings.fieldOrder, &why)) {
      return HandBackError<NoMap>(kExitUserError, "--field-order auto: " + why, error, exitStatus);
    }
  }
  if (!ApplyMapSettings(*opened->Map(), settings, &why)) {
    return HandBackError<NoMap>(kExitUserError, why, error, exitStatus);
  }
  return opened;
}

}  // namespace minihost::app

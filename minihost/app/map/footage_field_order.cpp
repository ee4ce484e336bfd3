/*
 * Works out which field of a map's footage comes first, keeps the result, and words a warning when
 * the texture's own order disagrees. A request is answered from the table in memory, else from the
 * cache folder, else by reading frames, and a study found in either of the last two ways is
 * entered in the table. Entries are not replaced or removed here, so the pointers handed out stay
 * valid as long as the FootageStudies object. The texture's own order is read by saving the map to
 * chunks and searching those.
 */
#include "minihost/app/map/footage_field_order.h"

#include <cstdio>
#include <map>

#include "minihost/analysis/study_cache.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/process/task_pool.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/chunk_round_trip.h"
#include "minihost/scene/load_stream.h"

namespace minihost::app {
namespace {

// The field order chunk holds one int32; the texture writes it only when the order is not even.
constexpr int32_t kEvenFieldOrder = 0;

// The value of the field-order chunk among the map's stored chunks, even when it is absent.
std::optional<int32_t> StoredFieldOrder(const std::vector<unsigned char>& bytes) {
  scene::MemorySource source(bytes);
  scene::LoadStream load(source);
  int32_t order = kEvenFieldOrder;
  while (load.OpenNextChunk() == kIoOk) {
    if (load.CurrentChunkId() == kestrum::kFieldOrderChunk) {
      uint32_t read = 0;
      // A short read is refused as well: with 2 of the 4 bytes read, order would mix stored bytes
      // with the default's.
      if (load.Read(&order, sizeof order, &read) != kIoOk || read != sizeof order) {
        return std::nullopt;
      }
    }
    load.CloseCurrentChunk();
  }
  // The loop stops at any result but kIoOk, so a damaged stream leaves it just as the end of the
  // data does. This check keeps such a stream from passing as even.
  if (load.HasError()) return std::nullopt;
  return order;
}

}  // namespace

namespace {

// The detection and the cache key both take their frame count from here, so a key describes what
// its study read.
int FramesFor(FootageStudies::Purpose purpose) {
  return purpose == FootageStudies::Purpose::kChoice ? analysis::kDefaultDetectionFrames
                                                     : FootageStudies::kWarningFrames;
}

}  // namespace

analysis::FootageFieldOrder FootageStudies::StudyAfresh(const std::string& image, Purpose purpose,
                                                        std::string* error) const {
  analysis::FootageFieldOrder footage;
  analysis::DetectionOptions options;
  options.maxFrames = FramesFor(purpose);
  options.threads = threads > 0 ? threads : UsableProcessors();
  options.fromStart = purpose == Purpose::kWarning;  // as StudyKey is told in Study
  options.keepFrames = purpose == Purpose::kWarning;
  if (bmm::BmmError failure = analysis::StudyFootage(image, options, &footage);
      failure.Failed()) {
    *error = failure.text;
    // Study tells failure by the empty name, whatever else StudyFootage filled in.
    footage.file.clear();
  }
  return footage;
}

// The caller must hold mutex, as Kept does; it is not recursive, so it must not be locked again
// here.
const analysis::FootageFieldOrder* FootageStudies::Known(const std::string& image,
                                                        Purpose purpose) {
  if (auto found = studied.find({image, purpose}); found != studied.end()) {
    return found->second.get();
  }
  const std::optional<std::filesystem::path> folder = analysis::StudyCacheFolder();
  // The key is built from the same three values as in Study; if they differed, studies saved there
  // would not be found here.
  const std::optional<std::string> key =
      folder ? analysis::StudyKey(image, FramesFor(purpose), purpose == Purpose::kWarning)
             : std::nullopt;
  std::optional<analysis::FootageFieldOrder> kept =
      key ? analysis::LoadStudy(*folder, *key) : std::nullopt;
  if (!kept) return nullptr;
  kept->file = image;
  auto& entry = studied[{image, purpose}];
  entry = std::make_unique<analysis::FootageFieldOrder>(std::move(*kept));
  return entry.get();
}

const analysis::FootageFieldOrder* FootageStudies::Kept(const std::string& image) {
  std::lock_guard<std::mutex> hold(mutex);
  if (const analysis::FootageFieldOrder* choice = Known(image, Purpose::kChoice)) return choice;
  return Known(image, Purpose::kWarning);
}

const analysis::FootageFieldOrder* FootageStudies::Study(const std::string& image,
                                                        Purpose purpose, std::string* error) {
  std::lock_guard<std::mutex> hold(mutex);
  // A warning accepts a choice study that is already in memory, but the reverse does not hold: a
  // request for the choice goes past a warning's study, which saw only 8 frames from the start.
  if (auto found = studied.find({image, Purpose::kChoice}); found != studied.end()) {
    return found->second.get();
  }
  if (auto found = studied.find({image, purpose}); found != studied.end()) {
    return found->second.get();
  }
  const int frames = FramesFor(purpose);
  const bool fromStart = purpose == Purpose::kWarning;
  const std::optional<std::filesystem::path> folder = analysis::StudyCacheFolder();
  const std::optional<std::string> key =
      folder ? analysis::StudyKey(image, frames, fromStart) : std::nullopt;
  std::optional<analysis::FootageFieldOrder> kept =
      key ? analysis::LoadStudy(*folder, *key) : std::nullopt;
  if (kept) {
    kept->file = image;
  } else {
    kept = StudyAfresh(image, purpose, error);
    // Nothing has been entered in the table yet, so after a failure the next call tries the
    // footage again.
    if (kept->file.empty()) return nullptr;
    // Kept only when the file is still as it was keyed: one that changed while it was read
    // is studied again next time.
    if (key && analysis::StudyKey(image, frames, fromStart) == key) {
      analysis::SaveStudy(*folder, *key, *kept);
    }
  }
  auto& entry = studied[{image, purpose}];
  entry = std::make_unique<analysis::FootageFieldOrder>(std::move(*kept));
  return entry.get();
}

// *order is written only on success. OpenMap passes the very option that still holds
// kFieldOrderAuto, and gives up when this answers false.
bool ChooseAutoFieldOrder(FootageStudies& studies, const std::string& image,
                          std::optional<int32_t>* order, std::string* error) {
  if (image.empty()) {
    *error = "the map names no footage to take the field order from";
    return false;
  }
  const analysis::FootageFieldOrder* footage =
      studies.Study(image, FootageStudies::Purpose::kChoice, error);
  if (footage == nullptr) return false;
  analysis::FieldOrderChoice choice = analysis::ChooseFieldOrder(*footage);
  if (!choice.chosen) {
    *error = choice.text;
    return false;
  }
  std::printf("field order auto: %s\n", choice.text.c_str());
  *order = static_cast<int32_t>(choice.order);
  return true;
}

std::optional<int32_t> MapFieldOrder(Texmap& map) {
  // The class is checked before the chunks are read, since another class may use the same chunk
  // number for something else.
  if (map.ClassID() != kestrum::kFieldMapClassId) return std::nullopt;
  const scene::SavedChunks saved = scene::SaveToChunks(map);
  if (!saved.Complete()) return std::nullopt;
  return StoredFieldOrder(saved.bytes);
}

std::string FieldOrderMismatchWarning(FootageStudies& studies, const Command& command,
                                      int32_t order, const std::string& image) {
  // The order may come from a stored chunk and so be any int32. A stored 2, for example, ends
  // here, before any frame is read and before the cast below.
  if (order != 0 && order != 1) return "";
  std::string ignored;
  const analysis::FootageFieldOrder* footage =
      studies.Study(image, FootageStudies::Purpose::kWarning, &ignored);
  if (footage == nullptr) return "";
  const std::string warning =
      analysis::FieldOrderWarning(*footage, static_cast<analysis::TextureFieldOrder>(order));
  if (warning.empty()) return "";
  return ProgramAndName(command) + ": warning: " + warning;
}

std::string MapFieldOrderWarning(FootageStudies& studies, const Command& command, Texmap& map,
                                 const char* image) {
  // This test must come first: image becomes a std::string further on, which cannot be made from
  // null.
  if (image == nullptr || *image == '\0') return "";
  std::optional<int32_t> order = MapFieldOrder(map);
  return order ? FieldOrderMismatchWarning(studies, command, *order, image) : "";
}

void PrintMapFieldOrderWarning(FootageStudies& studies, const Command& command, Texmap& map,
                               const char* image) {
  const std::string warning = MapFieldOrderWarning(studies, command, map, image);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

}  // namespace minihost::app

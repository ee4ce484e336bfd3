// BitmapInfo, the description of an image file or sequence: the record, the files it names (a
// list of images names each of its images) and its stored form in a scene (its names, size,
// frame range, flags, current frame and the footage's pulldown, each in a chunk of its own
// inside the chunk the caller opened; unknown chunks are skipped).
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/bitmap.h"
#include "host/iosave.h"
#include "host/mtlbase.h"
#include "minihost/analysis/footage_pulldown.h"
#include "minihost/bmm/image_list.h"
#include "minihost/bmm/listed_frames.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/host_chunk_ids.h"

BitmapInfo::BitmapInfo() = default;
BitmapInfo::BitmapInfo(const BitmapInfo& other) = default;
BitmapInfo& BitmapInfo::operator=(const BitmapInfo& other) = default;
BitmapInfo::~BitmapInfo() = default;

const char* BitmapInfo::Name() const { return name.data(); }
const char* BitmapInfo::Device() const { return device.data(); }
void BitmapInfo::SetName(const char* newName) { name = newName; }
void BitmapInfo::SetDevice(const char* newDevice) { device = newDevice; }

void BitmapInfo::EnumAuxFiles(NameEnumCallback& callback, uint32_t) const {
  using namespace minihost::bmm;
  if (Name()[0] == '\0') return;
  callback.AddName(Name());
  if (!NamesListedFrames(Name())) return;
  // A list that cannot be read names no further files; its own name was recorded.
  std::shared_ptr<const ImageList> list;
  try {
    if (ReadListedFrames(Name(), &list).Failed()) return;
  } catch (const std::exception&) {
    return;
  }
  std::unordered_set<std::string> recorded;
  for (const ImageListEntry& entry : list->entries) {
    std::string file = entry.file.string();
    if (recorded.insert(file).second) callback.AddName(file.c_str());
  }
}

namespace {

struct StoredSize {
  uint16_t width;
  uint16_t height;
};
struct StoredFrameRange {
  int32_t first;
  int32_t last;
};
struct StoredPulldown {
  int32_t mode;
  int32_t cadence;
  int32_t phase;
};

using minihost::analysis::PulldownChoice;
using minihost::analysis::PulldownMode;

StoredPulldown StoredFormOf(const PulldownChoice& choice) {
  return {static_cast<int32_t>(choice.mode), choice.cadence == minihost::bmm::Cadence::k32 ? 0 : 1,
          choice.phase.value_or(-1)};
}

// A stored form this host does not know (a later mode, a phase out of range) reads as none.
PulldownChoice ChoiceOf(const StoredPulldown& stored) {
  PulldownChoice choice;
  if (stored.mode < 0 || stored.mode > static_cast<int32_t>(PulldownMode::kCadence) ||
      stored.cadence < 0 || stored.cadence > 1 || stored.phase < -1 || stored.phase > 4) {
    return choice;
  }
  choice.mode = static_cast<PulldownMode>(stored.mode);
  choice.cadence = stored.cadence == 0 ? minihost::bmm::Cadence::k32 : minihost::bmm::Cadence::k2332;
  if (choice.mode == PulldownMode::kCadence && stored.phase >= 0) choice.phase = stored.phase;
  return choice;
}

}  // namespace

IOResult BitmapInfo::Save(ISave* isave) const {
  using namespace minihost::scene;
  // Everything is written even after a failure, so that one bad write loses as little as
  // possible; the first failure is answered.
  IOResult results[] = {
      WriteStringChunk(*isave, kInfoNameChunk, name.data()),
      WriteStringChunk(*isave, kInfoDeviceChunk, device.data()),
      WriteValueChunk(*isave, kInfoSizeChunk, StoredSize{width, height}),
      WriteValueChunk(*isave, kInfoFrameRangeChunk, StoredFrameRange{firstFrame, lastFrame}),
      WriteValueChunk(*isave, kInfoFlagsChunk, flags),
      WriteValueChunk(*isave, kInfoCurrentFrameChunk, currentFrame),
      kIoOk,
  };
  if (std::optional<PulldownChoice> pulldown = minihost::analysis::FootagePulldown(name.data())) {
    results[std::size(results) - 1] =
        WriteValueChunk(*isave, kInfoPulldownChunk, StoredFormOf(*pulldown));
  }
  for (IOResult result : results) {
    if (result != kIoOk) return result;
  }
  return kIoOk;
}

IOResult BitmapInfo::Load(ILoad* iload) {
  using namespace minihost::scene;
  std::optional<StoredPulldown> pulldown;
  IOResult loaded = ReadChildChunks(*iload, [&](uint16_t id) {
    IOResult result = kIoOk;
    switch (id) {
      case kInfoNameChunk:
      case kInfoDeviceChunk: {
        char* text = nullptr;
        result = iload->ReadStringChunk(&text);
        if (result == kIoOk) (id == kInfoNameChunk ? name : device) = text;
        break;
      }
      case kInfoSizeChunk: {
        StoredSize size{width, height};
        result = ReadValue(*iload, size);
        width = size.width;
        height = size.height;
        break;
      }
      case kInfoFrameRangeChunk: {
        StoredFrameRange range{firstFrame, lastFrame};
        result = ReadValue(*iload, range);
        firstFrame = range.first;
        lastFrame = range.last;
        break;
      }
      case kInfoFlagsChunk:
        result = ReadValue(*iload, flags);
        break;
      case kInfoCurrentFrameChunk:
        result = ReadValue(*iload, currentFrame);
        break;
      case kInfoPulldownChunk: {
        StoredPulldown stored{};
        result = ReadValue(*iload, stored);
        if (result == kIoOk) pulldown = stored;
        break;
      }
      default:
        break;
    }
    return result;
  });
  // The host reads this footage the way the scene was saved with.
  if (loaded == kIoOk && pulldown) {
    minihost::analysis::SetFootagePulldown(name.data(), ChoiceOf(*pulldown));
  }
  return loaded;
}

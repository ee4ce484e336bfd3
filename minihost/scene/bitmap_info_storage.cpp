// The stored form of BitmapInfo: its names, size, frame range, flags and current frame, each
// in a chunk of its own inside the chunk the caller opened. Unknown chunks are skipped.
#include "host/bitmap.h"
#include "host/iosave.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/host_chunk_ids.h"

namespace {

using namespace minihost::scene;

struct StoredSize {
  uint16_t width;
  uint16_t height;
};
struct StoredFrameRange {
  int32_t first;
  int32_t last;
};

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
  };
  for (IOResult result : results) {
    if (result != kIoOk) return result;
  }
  return kIoOk;
}

IOResult BitmapInfo::Load(ILoad* iload) {
  using namespace minihost::scene;
  return ReadChildChunks(*iload, [&](uint16_t id) {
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
      default:
        break;
    }
    return result;
  });
}

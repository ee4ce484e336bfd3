// The stored form of MtlBase's base data: the map's name and the host's identifier, each in a
// chunk of its own inside the chunk the caller opened. Unknown chunks are skipped, so later
// versions may add more.
#include "host/mtlbase.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/host_chunk_ids.h"

using namespace minihost::scene;

IOResult MtlBase::Save(ISave* isave) {
  using namespace minihost::scene;
  IOResult result = WriteStringChunk(*isave, kMtlNameChunk, name.data());
  if (result != kIoOk) return result;
  return WriteValueChunk(*isave, kMtlIdentifierChunk, identifier);
}

IOResult MtlBase::Load(ILoad* iload) {
  using namespace minihost::scene;
  return ReadChildChunks(*iload, [&](uint16_t id) {
    IOResult result = kIoOk;
    switch (id) {
      case kMtlNameChunk: {
        char* text = nullptr;
        result = iload->ReadStringChunk(&text);
        if (result == kIoOk) name = text;
        break;
      }
      case kMtlIdentifierChunk:
        result = ReadValue(*iload, identifier);
        break;
      default:
        break;
    }
    return result;
  });
}

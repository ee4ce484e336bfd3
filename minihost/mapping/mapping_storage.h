// The stored form that the host's coordinate generator and output stage share: the MtlBase base
// data in a base chunk, then the object's settings as one value chunk. A load skips chunks it
// does not know.
#pragma once

#include <cstdint>

#include "host/iosave.h"
#include "host/mtlbase.h"
#include "minihost/mapping/mapping_chunks.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"

namespace minihost {

template <typename Stored>
IOResult SaveMappingObject(MtlBase& object, ISave& isave, uint16_t settingsChunk,
                           const Stored& stored) {
  isave.BeginChunk(kMappingBaseChunk);
  IOResult result = object.MtlBase::Save(&isave);
  isave.EndChunk();
  if (result != kIoOk) return result;
  return scene::WriteValueChunk(isave, settingsChunk, stored);
}

// apply(stored) runs for a settings chunk that was read whole; a shorter one changes nothing
// and fails the load.
template <typename Stored, typename Apply>
IOResult LoadMappingObject(MtlBase& object, ILoad& iload, uint16_t settingsChunk, Apply&& apply) {
  return scene::ReadChildChunks(iload, [&](uint16_t id) {
    if (id == kMappingBaseChunk) return object.MtlBase::Load(&iload);
    if (id != settingsChunk) return kIoOk;
    Stored stored{};
    IOResult result = scene::ReadValue(iload, stored);
    if (result == kIoOk) apply(stored);
    return result;
  });
}

}  // namespace minihost

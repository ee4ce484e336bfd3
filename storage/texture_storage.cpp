// The texture's scene chunks: Save writes a flat run of chunks, Load reads them back in any
// order (see storage/chunk_ids.h). The settings' own chunks are storage/texture_settings_storage.h.
#include <memory>
#include <new>

#include "host/iosave.h"
#include "module/boundary.h"
#include "storage/chunk_ids.h"
#include "storage/legacy_name_fixup.h"
#include "storage/texture_settings_storage.h"
#include "storage/value_chunks.h"
#include "texture/Kestrum.h"

// A save or load that fails on the way (memory running out, a stream that throws) answers an
// error: the host reports the scene as not saved, or deletes the object it was loading.
IOResult VideoFieldMap::Save(ISave* isave) {
  return AtBoundary(kIoError, [&] { return SaveChunks(isave); });
}

IOResult VideoFieldMap::Load(ILoad* iload) {
  return AtBoundary(kIoError, [&] { return LoadChunks(iload); });
}

IOResult VideoFieldMap::SaveChunks(ISave* isave) {
  isave->BeginChunk(kMtlBaseChunk);
  IOResult result = MtlBase::Save(isave);
  if (result != kIoOk) return result;
  isave->EndChunk();

  // The samplers take the field order that is stored, whatever they held.
  SetFieldOrder(settings.fieldOrder);
  const IOResult settingsResult = SaveTextureSettings(isave, settings);
  WriteEmptyChunk(isave, kCurrentLayoutChunk);
  return settingsResult;
}

IOResult VideoFieldMap::LoadChunks(ILoad* iload) {
  legacyFileName = "";
  legacyLayout = 1;
  std::unique_ptr<LegacyNameFixup> fixup(new (std::nothrow) LegacyNameFixup(this));
  if (fixup == nullptr) {
    legacyLayout = 0;
    return kIoError;
  }
  // The stream owns the callback once it is registered.
  iload->RegisterPostLoadCallback(fixup.get());
  fixup.release();

  IOResult opened = iload->OpenNextChunk();
  while (opened == kIoOk) {
    const uint16_t id = iload->CurrentChunkId();
    IOResult nested = kIoOk;
    switch (id) {
      case kMtlBaseChunk:
        nested = MtlBase::Load(iload);
        break;
      case kCurrentLayoutChunk:
        legacyLayout = 0;
        break;
      case kLegacyFileNameChunk: {
        // A name that cannot be read (cut short, or without its terminating 0) leaves the
        // older name empty, and the load goes on with the chunks after it.
        char* text = nullptr;
        if (iload->ReadStringChunk(&text) == kIoOk && text != nullptr) legacyFileName = text;
        break;
      }
      default:
        nested = LoadTextureSettingsChunk(iload, id, settings);
        if (id == kFieldOrderChunk) SetFieldOrder(settings.fieldOrder);
        break;
    }
    iload->CloseCurrentChunk();
    if (nested != kIoOk) return nested;
    opened = iload->OpenNextChunk();
  }
  // Only the end of the chunks ends the load well; damage met while opening one is answered.
  if (opened != kIoEnd) return opened;
  RepairLoadedSettings(settings);
  return kIoOk;
}

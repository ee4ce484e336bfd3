// The texture's scene chunks: Save writes a flat run of chunks, Load reads them back in any
// order (see storage/chunk_ids.h).
#include <cstring>
#include <new>

#include "host/iosave.h"
#include "storage/chunk_ids.h"
#include "storage/legacy_name_fixup.h"
#include "texture/Kestrum.h"

namespace {

void WriteEmptyChunk(ISave* isave, uint16_t id) {
  isave->BeginChunk(id);
  isave->EndChunk();
}

// The value's bytes as the platform holds them (little-endian); the write's result is not
// used: a failing stream reports itself to the host.
void WriteValueChunk(ISave* isave, uint16_t id, const void* value) {
  uint32_t written = 0;
  isave->BeginChunk(id);
  isave->Write(value, kValueChunkSize, &written);
  isave->EndChunk();
}

// Reads a 4-byte value of the current chunk into *value, but only when all 4 bytes were there:
// a short chunk leaves the value as it was.
void ReadValueChunk(ILoad* iload, void* value) {
  unsigned char bytes[kValueChunkSize] = {};
  uint32_t read = 0;
  iload->Read(bytes, kValueChunkSize, &read);
  if (read == kValueChunkSize) std::memcpy(value, bytes, kValueChunkSize);
}

}  // namespace

IOResult VideoFieldMap::Save(ISave* isave) {
  isave->BeginChunk(kMtlBaseChunk);
  IOResult result = MtlBase::Save(isave);
  if (result != kIoOk) return result;
  isave->EndChunk();

  WriteValueChunk(isave, kFilterModeChunk, &filterMode);
  WriteValueChunk(isave, kAlphaSourceChunk, &alphaSource);
  if (startTime != 0) WriteValueChunk(isave, kStartTimeChunk, &startTime);
  if (playbackRate != 1.0f) WriteValueChunk(isave, kPlaybackRateChunk, &playbackRate);
  if (monoOutput != 0) WriteEmptyChunk(isave, kMonoOutputChunk);
  if (endCondition != kEndLoop) WriteValueChunk(isave, kEndConditionChunk, &endCondition);
  SetFieldOrder(fieldOrder);
  if (fieldOrder != kFieldOrderEven) WriteValueChunk(isave, kFieldOrderChunk, &fieldOrder);

  // A failing image description does not stop the save: the chunks after it are still written,
  // and the failure is answered so that the host does not report the image's name as stored.
  isave->BeginChunk(kBitmapInfoChunk);
  IOResult infoResult = bitmapInfo.Save(isave);
  isave->EndChunk();
  WriteEmptyChunk(isave, kCurrentLayoutChunk);
  return infoResult;
}

IOResult VideoFieldMap::Load(ILoad* iload) {
  legacyFileName = "";
  legacyLayout = 1;
  auto* fixup = new (std::nothrow) LegacyNameFixup(this);
  if (fixup == nullptr) {
    legacyLayout = 0;
    return kIoError;
  }
  iload->RegisterPostLoadCallback(fixup);

  IOResult opened = iload->OpenNextChunk();
  while (opened == kIoOk) {
    IOResult nested = kIoOk;
    switch (iload->CurrentChunkId()) {
      case kMtlBaseChunk:
        nested = MtlBase::Load(iload);
        break;
      case kFilterModeChunk:
        ReadValueChunk(iload, &filterMode);
        break;
      case kAlphaSourceChunk:
        ReadValueChunk(iload, &alphaSource);
        break;
      case kStartTimeChunk:
        ReadValueChunk(iload, &startTime);
        break;
      case kPlaybackRateChunk:
        ReadValueChunk(iload, &playbackRate);
        break;
      case kMonoOutputChunk:
        monoOutput = 1;
        break;
      case kEndConditionChunk:
        ReadValueChunk(iload, &endCondition);
        break;
      case kFieldOrderChunk:
        ReadValueChunk(iload, &fieldOrder);
        SetFieldOrder(fieldOrder);
        break;
      case kBitmapInfoChunk:
        nested = bitmapInfo.Load(iload);
        break;
      case kCurrentLayoutChunk:
        legacyLayout = 0;
        break;
      case kLegacyFileNameChunk: {
        char* text = nullptr;
        if (iload->ReadStringChunk(&text) == kIoOk) legacyFileName = text;
        break;
      }
      default:
        break;
    }
    iload->CloseCurrentChunk();
    if (nested != kIoOk) return nested;
    opened = iload->OpenNextChunk();
  }
  // Only the end of the chunks ends the load well; damage met while opening one is answered.
  if (opened != kIoEnd) return opened;
  if (alphaSource < kAlphaSourceImage || alphaSource > kAlphaSourceNone) {
    alphaSource = kAlphaSourceImage;
  }
  return kIoOk;
}

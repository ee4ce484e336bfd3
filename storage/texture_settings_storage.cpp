/*
 * Turns the settings into chunks and back. Saving writes them in one pass, while loading is driven
 * from outside, one open chunk per call and in whatever order they come. RepairLoadedSettings
 * belongs after the last chunk, when the values are final.
 */
#include "storage/texture_settings_storage.h"

#include "storage/chunk_ids.h"
#include "storage/value_chunks.h"

IOResult SaveTextureSettings(ISave* isave, const TextureSettings& settings) {
  // The yardstick for the conditional chunks: a value equal to it is not written, so changing a
  // default also changes what older files without that chunk load as.
  const TextureSettings defaults;
  WriteInt32Chunk(isave, kFilterModeChunk, settings.lookup.filterMode);
  WriteInt32Chunk(isave, kAlphaSourceChunk, settings.lookup.alphaSource);
  if (settings.startTime != defaults.startTime) {
    WriteInt32Chunk(isave, kStartTimeChunk, settings.startTime);
  }
  if (settings.playbackRate != defaults.playbackRate) {
    WriteFloatChunk(isave, kPlaybackRateChunk, settings.playbackRate);
  }
  if (settings.lookup.monoOutput != defaults.lookup.monoOutput) {
    WriteEmptyChunk(isave, kMonoOutputChunk);
  }
  if (settings.endCondition != defaults.endCondition) {
    WriteInt32Chunk(isave, kEndConditionChunk, settings.endCondition);
  }
  if (settings.fieldOrder != defaults.fieldOrder) {
    WriteInt32Chunk(isave, kFieldOrderChunk, settings.fieldOrder);
  }
  isave->BeginChunk(kBitmapInfoChunk);
  // The result is held back so that the chunk is closed even when the description fails.
  const IOResult infoResult = settings.file.Save(isave);
  isave->EndChunk();
  return infoResult;
}

IOResult LoadTextureSettingsChunk(ILoad* iload, uint16_t id, TextureSettings& settings) {
  switch (id) {
    case kFilterModeChunk:
      // The reader's answer is dropped on purpose: a short chunk keeps the earlier value and the
      // load goes on.
      ReadInt32Chunk(iload, &settings.lookup.filterMode);
      return kIoOk;
    case kAlphaSourceChunk:
      ReadInt32Chunk(iload, &settings.lookup.alphaSource);
      return kIoOk;
    case kStartTimeChunk:
      ReadInt32Chunk(iload, &settings.startTime);
      return kIoOk;
    case kPlaybackRateChunk:
      ReadFloatChunk(iload, &settings.playbackRate);
      return kIoOk;
    case kMonoOutputChunk:
      // Its presence alone says the mono output is alpha; a payload is not read.
      settings.lookup.monoOutput = 1;
      return kIoOk;
    case kEndConditionChunk:
      ReadInt32Chunk(iload, &settings.endCondition);
      return kIoOk;
    case kFieldOrderChunk:
      ReadInt32Chunk(iload, &settings.fieldOrder);
      return kIoOk;
    case kBitmapInfoChunk:
      // The one case whose failure reaches the caller.
      return settings.file.Load(iload);
    default:
      return kIoOk;
  }
}

void RepairLoadedSettings(TextureSettings& settings) {
  const int32_t source = settings.lookup.alphaSource;
  // The test relies on the image's alpha being the lowest source and none the highest. Other
  // settings are not brought into range here.
  if (source < kAlphaSourceImage || source > kAlphaSourceNone) {
    settings.lookup.alphaSource = kAlphaSourceImage;
  }
}

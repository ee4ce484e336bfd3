// Bringing the texture's bitmap to the frame of a time, separated into fields, and letting it go.
#include <new>

#include "host/bitmap.h"
#include "host/display.h"
#include "texture/Kestrum.h"
#include "texture/busy_cursor.h"
#include "texture/editor_link.h"
#include "texture/loaded_frame_registry.h"
#include "texture/manager_silence.h"

BitmapStatus VideoFieldMap::LoadFrameForTime(TimeTicks t) {
  if (settings.file.Name()[0] == '\0' && settings.file.Device()[0] == '\0') return kBmmNoFile;
  try {
    BitmapStatus status = kBmmOk;
    if (bitmap == nullptr) {
      settings.file.currentFrame = MapTimeToFrame(t);
      Bitmap* loaded = nullptr;
      {
        ManagerSilence silence;
        BusyCursor busy;
        loaded = TheManager->Load(&settings.file, &status);
      }
      if (loaded == nullptr) return status;
      // The texture holds a bitmap only together with its entry.
      if (!TakeRegistryEntry()) {
        loaded->DeleteThis();
        return kBmmNoMemory;
      }
      bitmap = loaded;
      bitmap->SetFilter(HostFilterCode(settings.lookup.filterMode));
      if ((settings.file.flags & kBitmapInfoHasAlpha) == 0 &&
          settings.lookup.alphaSource == kAlphaSourceImage) {
        if (openEditor != nullptr) {
          openEditor->UpdateAlphaControls(0);
        } else {
          SetAlphaSource(kAlphaSourceNone);
        }
      }
    }

    const int32_t frame = MapTimeToFrame(t);
    if (frame != registryEntry->frame) {
      settings.file.currentFrame = frame;
      {
        ManagerSilence silence;
        status = bitmap->GoTo(&settings.file);
      }
      settings.file.flags |= kBitmapInfoFrameMoved;
      registryEntry->frame = frame;
      // A separation that could not run leaves the frame as fetched; recording no frame makes
      // the next call fetch it again and retry, rather than read combed rows as fields.
      if (!SeparateFields()) registryEntry->frame = kNoFrameFetched;
    }

    colorSampler.SetBitmap(bitmap);
    colorSampler.SetAlphaSource(settings.lookup.alphaSource);
    alphaSampler.SetBitmap(bitmap);
    return status;
  } catch (const std::bad_alloc&) {
    return kBmmNoMemory;
  }
}

bool VideoFieldMap::TakeRegistryEntry() {
  if (registryEntry == nullptr) {
    registryEntry = LoadedFrameRegistry::Instance().Append();
    return registryEntry != nullptr;
  }
  // A fresh load after FreeBitmap, or of another file: this texture's entry has fetched nothing
  // of the new bitmap yet.
  registryEntry->frame = kNoFrameFetched;
  return true;
}

void VideoFieldMap::FreeBitmap() {
  // The display handle goes first: it was made from the bitmap.
  DiscardDisplayHandle();
  if (bitmap != nullptr) {
    bitmap->DeleteThis();
    bitmap = nullptr;
  }
  fileNotFound = 0;
}

// The tests' view of a texture's inner state: what the host never asks for but a test must see
// (the samplers, the loaded bitmap, the settings value, the flags of the older layout and the
// missing-file box, the registry of loaded frames). A friend of VideoFieldMap and of the
// registry, so that none of it is on their public face.
#pragma once

#include <cstring>
#include <ostream>

#include "texture/Kestrum.h"
#include "texture/loaded_frame_registry.h"
#include "texture/texture_settings.h"

class TextureProbe {
 public:
  static const TextureSettings& Settings(const VideoFieldMap& t) { return t.settings; }
  static FieldColorSampler& ColorSampler(VideoFieldMap& t) { return t.colorSampler; }
  static FieldAlphaSampler& AlphaSampler(VideoFieldMap& t) { return t.alphaSampler; }
  static Bitmap* GetBitmap(const VideoFieldMap& t) { return t.bitmap; }
  static int32_t GetLegacyLayout(const VideoFieldMap& t) { return t.legacyLayout; }
  static int32_t GetFileNotFound(const VideoFieldMap& t) { return t.fileNotFound; }
  static VideoFieldMapEditorLink* OpenEditor(const VideoFieldMap& t) { return t.openEditor; }
  static const Interval& StoredValidity(const VideoFieldMap& t) { return t.validity; }
  static LoadedFrameEntry* RegistryEntry(const VideoFieldMap& t) { return t.registryEntry; }

  // The process's registry of loaded frames, walked from its head.
  static LoadedFrameEntry* RegistryHead() { return LoadedFrameRegistry::Instance().head; }
  static int RegistryCount() {
    int count = 0;
    for (const LoadedFrameEntry* e = RegistryHead(); e != nullptr; e = e->next) ++count;
    return count;
  }
  static bool InRegistry(const LoadedFrameEntry* entry) {
    for (const LoadedFrameEntry* e = RegistryHead(); e != nullptr; e = e->next) {
      if (e == entry) return true;
    }
    return false;
  }
};

// Settings compare by value: the image description by what it names and what its load found,
// the rate by its bits (so that a rate that is not a number equals itself).
inline bool operator==(const TextureSettings& a, const TextureSettings& b) {
  const BitmapInfo& f = a.file;
  const BitmapInfo& g = b.file;
  const bool sameFile =
      std::strcmp(f.Name(), g.Name()) == 0 && std::strcmp(f.Device(), g.Device()) == 0 &&
      f.width == g.width && f.height == g.height && f.firstFrame == g.firstFrame &&
      f.lastFrame == g.lastFrame && f.flags == g.flags && f.currentFrame == g.currentFrame;
  return sameFile && a.startTime == b.startTime &&
         std::memcmp(&a.playbackRate, &b.playbackRate, sizeof a.playbackRate) == 0 &&
         a.endCondition == b.endCondition && a.fieldOrder == b.fieldOrder && a.lookup == b.lookup &&
         a.spareFlag1 == b.spareFlag1 && a.spareFlag2 == b.spareFlag2;
}

inline std::ostream& operator<<(std::ostream& out, const TextureSettings& s) {
  return out << "{file '" << s.file.Name() << "' device '" << s.file.Device() << "' frames "
             << s.file.firstFrame << ".." << s.file.lastFrame << ", start " << s.startTime
             << ", rate " << s.playbackRate << ", end " << s.endCondition << ", field order "
             << s.fieldOrder << ", filter " << s.lookup.filterMode << ", alpha "
             << s.lookup.alphaSource << ", mono " << s.lookup.monoOutput << ", spare "
             << s.spareFlag1 << "/" << s.spareFlag2 << "}";
}

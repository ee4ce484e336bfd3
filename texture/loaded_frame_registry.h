// The process-wide record of which frame each texture's bitmap was last fetched and separated
// at. Each texture holds one entry of its own (appended on its first fresh load, reset on later
// ones), so a bitmap is separated exactly once for the frame it holds.
#pragma once

#include <cstdint>

// The frame of an entry that has fetched nothing yet.
constexpr int32_t kNoFrameFetched = -3000;

struct LoadedFrameEntry {
  int32_t frame = kNoFrameFetched;
  LoadedFrameEntry* next = nullptr;
};

class TextureProbe;

// A singly linked list in append order; owns its entries.
class LoadedFrameRegistry {
 public:
  // The one registry of the process.
  static LoadedFrameRegistry& Instance();

  // A new entry {kNoFrameFetched} at the tail; null when memory runs out.
  LoadedFrameEntry* Append();
  // Unlinks and frees exactly this entry; nothing when it is not in the list.
  void RemoveEntry(LoadedFrameEntry* entry);

 private:
  // The tests walk the list (tests/support/texture_probe.h).
  friend class TextureProbe;

  LoadedFrameEntry* head = nullptr;
};

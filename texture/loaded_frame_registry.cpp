// The process-wide list of the textures' entries and the frame last fetched under each.
#include "texture/loaded_frame_registry.h"

#include <new>

LoadedFrameRegistry& LoadedFrameRegistry::Instance() {
  // Lives as long as the module; nothing is torn down at unload.
  static LoadedFrameRegistry registry;
  return registry;
}

LoadedFrameEntry* LoadedFrameRegistry::Append() {
  // Made before it is linked in: when it cannot be made the list stays as it was.
  auto* entry = new (std::nothrow) LoadedFrameEntry{kNoFrameFetched, nullptr};
  if (entry == nullptr) return nullptr;
  LoadedFrameEntry** link = &head;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return entry;
}

void LoadedFrameRegistry::RemoveEntry(LoadedFrameEntry* entry) {
  for (LoadedFrameEntry** link = &head; *link != nullptr; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      delete entry;
      return;
    }
  }
}

// The process-wide list of loaded file names and the frame last fetched under each.
#include "texture/loaded_frame_registry.h"

LoadedFrameRegistry& LoadedFrameRegistry::Instance() {
  // Lives as long as the module; nothing is torn down at unload.
  static LoadedFrameRegistry registry;
  return registry;
}

LoadedFrameEntry* LoadedFrameRegistry::Append(const CStr& name) {
  // Built before it is linked in: an entry whose name cannot be copied is freed by the
  // new-expression and the list stays as it was.
  auto* entry = new LoadedFrameEntry{name, kNoFrameFetched, nullptr};
  LoadedFrameEntry** link = &head;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return entry;
}

LoadedFrameEntry* LoadedFrameRegistry::Find(const CStr& name) const {
  for (LoadedFrameEntry* entry = head; entry != nullptr; entry = entry->next) {
    if (entry->fileName == name) return entry;
  }
  return nullptr;
}

void LoadedFrameRegistry::Remove(const CStr& name) {
  if (name.IsEmpty()) return;
  LoadedFrameEntry** lastLink = nullptr;
  for (LoadedFrameEntry** link = &head; *link != nullptr; link = &(*link)->next) {
    if ((*link)->fileName == name) lastLink = link;
  }
  if (lastLink == nullptr) return;
  LoadedFrameEntry* entry = *lastLink;
  *lastLink = entry->next;
  delete entry;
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

bool LoadedFrameRegistry::Contains(const LoadedFrameEntry* entry) const {
  for (const LoadedFrameEntry* e = head; e != nullptr; e = e->next) {
    if (e == entry) return true;
  }
  return false;
}

int LoadedFrameRegistry::Count() const {
  int count = 0;
  for (const LoadedFrameEntry* e = head; e != nullptr; e = e->next) ++count;
  return count;
}

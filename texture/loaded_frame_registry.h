// The process-wide record of which frame each loaded file name was last fetched and separated
// at. Each texture holds one entry of its own (appended on its first fresh load, reused with the
// new name on later ones), so a bitmap is separated exactly once for the frame it holds.
#pragma once

#include <cstdint>

#include "host/cstr.h"

// The frame of an entry that has fetched nothing yet.
constexpr int32_t kNoFrameFetched = -3000;

struct LoadedFrameEntry {
  CStr fileName;
  int32_t frame = kNoFrameFetched;
  LoadedFrameEntry* next = nullptr;
};

// A singly linked list in append order; owns its entries.
class LoadedFrameRegistry {
 public:
  // The one registry of the process.
  static LoadedFrameRegistry& Instance();

  // A new entry {name, kNoFrameFetched} at the tail, even when the name is there already.
  LoadedFrameEntry* Append(const CStr& name);
  // The first entry, from the head, whose name equals name; null when none.
  LoadedFrameEntry* Find(const CStr& name) const;
  // Unlinks and frees the last entry whose name equals name; nothing for an empty name.
  void Remove(const CStr& name);
  // Unlinks and frees exactly this entry; nothing when it is not in the list.
  void RemoveEntry(LoadedFrameEntry* entry);
  // True when entry is in the list.
  bool Contains(const LoadedFrameEntry* entry) const;

  LoadedFrameEntry* Head() const { return head; }
  int Count() const;

 private:
  LoadedFrameEntry* head = nullptr;
};

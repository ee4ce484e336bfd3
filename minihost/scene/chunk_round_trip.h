// An object's chunks in memory: its Save into bytes, and bytes handed to its Load with the
// callbacks that Load registered for after it, as the scene loader would run them. The program
// reads and presets a map's settings this way (the field order); the tests round-trip every
// stored object through it.
#pragma once

#include <string>
#include <vector>

#include "host/iosave.h"
#include "host/reference.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"

namespace minihost::scene {

using ChunkBytes = std::vector<unsigned char>;

// What an object's Save wrote. saved is Save's answer; finished is the stream's (kIoOk when
// every write succeeded and every chunk was ended), with its first failure in error.
struct SavedChunks {
  ChunkBytes bytes;
  IOResult saved = kIoOk;
  IOResult finished = kIoOk;
  std::string error;

  bool Complete() const { return saved == kIoOk && finished == kIoOk; }
};

SavedChunks SaveToChunks(ReferenceMaker& object);

// A load of bytes into one object, kept open so that the caller can look at the object between
// its Load and the post-load callbacks.
class ChunkLoad {
 public:
  explicit ChunkLoad(ChunkBytes bytes);
  IOResult LoadInto(ReferenceMaker& object) { return object.Load(&stream); }
  void RunCallbacks() { stream.RunPostLoadCallbacks(); }
  LoadStream& Stream() { return stream; }

 private:
  MemorySource source;
  LoadStream stream;
};

// Loads bytes into object and runs the callbacks when the load succeeded. *notices receives
// how often the object reported an older layout.
IOResult LoadFromChunks(ReferenceMaker& object, ChunkBytes bytes, int* notices = nullptr);

}  // namespace minihost::scene

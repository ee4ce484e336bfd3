/*
 * Saves an object through a stream into memory and loads one from such bytes, with its post-load
 * callbacks run last.
 */
#include "minihost/scene/chunk_round_trip.h"

#include <utility>

#include "minihost/scene/byte_sink.h"
#include "minihost/scene/save_stream.h"

namespace minihost::scene {

SavedChunks SaveToChunks(ReferenceMaker& object) {
  MemorySink sink;
  SaveStream stream(sink);
  SavedChunks saved;
  saved.saved = object.Save(&stream);
  saved.finished = stream.Finish();
  saved.error = stream.ErrorText();
  saved.bytes = sink.Bytes();
  return saved;
}

ChunkLoad::ChunkLoad(ChunkBytes bytes) : source(std::move(bytes)), stream(source) {}

IOResult LoadFromChunks(ReferenceMaker& object, ChunkBytes bytes, int* notices) {
  ChunkLoad load(std::move(bytes));
  IOResult result = load.LoadInto(object);
  // After a failed load the callbacks stay unrun, and the stream deletes them when load goes out
  // of scope.
  if (result == kIoOk) load.RunCallbacks();
  if (notices) *notices = load.Stream().OlderLayoutNotices();
  return result;
}

}  // namespace minihost::scene

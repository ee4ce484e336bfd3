// The host's scene streams: nested chunks, each with a 16-bit id.
#pragma once

#include <cstdint>

#include "export.h"
#include "types.h"

class ILoad;

class HOST_API ISave {
 public:
  virtual ~ISave();
  // Starts a chunk inside the current one; chunks nest.
  virtual void BeginChunk(uint16_t id) = 0;
  // Ends the innermost open chunk.
  virtual void EndChunk() = 0;
  // Appends count bytes to the current chunk; *written receives what was written.
  virtual IOResult Write(const void* bytes, uint32_t count, uint32_t* written) = 0;
  // Writes text with its terminating 0 as the payload of the current chunk.
  virtual IOResult WriteString(const char* text) = 0;
};

// Runs once after the whole scene (objects and references) has loaded.
class HOST_API PostLoadCallback {
 public:
  virtual ~PostLoadCallback();
  virtual void RunAfterLoad(ILoad* iload) = 0;
};

class HOST_API ILoad {
 public:
  virtual ~ILoad();
  // Opens the next child chunk of the current one: kIoOk, kIoEnd when none is left, kIoError
  // when the file is damaged.
  virtual IOResult OpenNextChunk() = 0;
  virtual uint16_t CurrentChunkId() = 0;
  // Reads up to count bytes of the current chunk; never past its end. *read receives the count.
  virtual IOResult Read(void* bytes, uint32_t count, uint32_t* read) = 0;
  // Reads the current chunk as a zero-terminated string; *text stays owned by the stream and
  // lives until the chunk is closed.
  virtual IOResult ReadStringChunk(char** text) = 0;
  // Leaves the current chunk, skipping what was not read.
  virtual IOResult CloseCurrentChunk() = 0;
  // The stream owns nothing of callback: a callback deletes itself after it ran.
  virtual void RegisterPostLoadCallback(PostLoadCallback* callback) = 0;
  // Tells the host that the file being loaded uses an older layout.
  virtual void NotifyOlderLayout() = 0;
};

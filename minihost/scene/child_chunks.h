// The loop every stored form of the host reads its chunks with: open the next child of the
// current chunk, let the caller read it by its id, close it, until no child is left.
#pragma once

#include <cstdint>

#include "host/iosave.h"
#include "host/types.h"

namespace minihost::scene {

// Calls readChild(id) for each child chunk of the current chunk, in file order, with that
// child open; readChild answers an IOResult. Every child opened is closed again, also the one
// whose reading failed, so that the stream is left at the same level as it was found.
// Answers the first failure, in this order: readChild's, the close's, the open's (damage);
// kIoOk when every child was read.
template <typename ReadChild>
IOResult ReadChildChunks(ILoad& iload, ReadChild&& readChild) {
  IOResult opened;
  while ((opened = iload.OpenNextChunk()) == kIoOk) {
    IOResult result = readChild(iload.CurrentChunkId());
    IOResult closed = iload.CloseCurrentChunk();
    if (result != kIoOk) return result;
    if (closed != kIoOk) return closed;
  }
  return opened == kIoEnd ? kIoOk : opened;
}

}  // namespace minihost::scene

// Decoding ahead: while a render shows frame n of an image sequence, worker threads decode the
// next frames into the decoded-frame cache, so that the bitmap's next frame move finds its
// frame there and costs a copy instead of a decode. Off unless decoders are lent to the
// sequences (frame_decoding.h), as a render lends its own. A frame that fails to decode ahead is simply not stored: the
// bitmap's own read decodes it again and reports the failure as it always does.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/file_checks.h"

namespace minihost {
class TaskPool;
}

namespace minihost::bmm {

// One still image to decode into the cache under key (whose size it is resized to).
struct AheadFrame {
  FrameKey key;
  std::filesystem::path file;
  FileStamp stamp;
};

class DecodeAhead {
 public:
  // `threads` decoders (at least one) that store into cache, which must outlive them. With
  // framesAtLeast, the cache's budget is raised while they work, where it must be, to hold
  // that many frames of the size decoded (the caller restores it): large frames are decoded
  // ahead too, where a budget of bytes would keep none of them.
  DecodeAhead(int threads, DecodedFrameCache& cache, size_t framesAtLeast = 0);
  // Finishes the decodes queued, then ends the decoders.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // How many frames after the one shown are worth decoding ahead for frames of frameBytes:
  // one per decoder, as many as the cache keeps beside the frame shown (raising its budget to
  // framesAtLeast frames first).
  int Depth(size_t frameBytes);
  // Queues frame unless the cache holds it or it is queued or being decoded already.
  void Queue(const AheadFrame& frame);
  // Waits while key is queued or being decoded; answers whether it was.
  bool WaitFor(const FrameKey& key);

 private:
  void Decode(const AheadFrame& frame);

  std::mutex lock;
  std::condition_variable settled;
  std::set<FrameKey> pending;  // queued or being decoded
  DecodedFrameCache& cache;
  size_t framesAtLeast;
  // Last, so that the decoders end before what they use: its destructor runs what is queued.
  std::unique_ptr<TaskPool> decoders;
};

}  // namespace minihost::bmm

// Decoding ahead: while a render shows frame n of an image sequence, worker threads decode the
// next frames into the decoded-frame cache, so that the bitmap's next frame move finds its
// frame there and costs a copy instead of a decode. Off unless a DecodeAheadScope turns it on
// (the render command does). A frame that fails to decode ahead is simply not stored: the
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
  DecodeAhead();
  ~DecodeAhead();

  // Starts `threads` decoders (0 stops decoding ahead), after the decodes under way finish.
  void SetThreads(int threads);
  // How many frames after the one shown are worth decoding ahead for frames of frameBytes:
  // one per decoder, as many as the cache keeps beside the frame shown; 0 when off.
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
  std::unique_ptr<TaskPool> decoders;
};

// The process-wide decoders that frame sequences use.
DecodeAhead& FramesAhead();

// Decodes ahead with `threads` decoders for the scope's life, then stops (0: nothing ahead).
class DecodeAheadScope {
 public:
  explicit DecodeAheadScope(int threads) { FramesAhead().SetThreads(threads); }
  ~DecodeAheadScope() { FramesAhead().SetThreads(0); }
  DecodeAheadScope(const DecodeAheadScope&) = delete;
  DecodeAheadScope& operator=(const DecodeAheadScope&) = delete;
};

}  // namespace minihost::bmm

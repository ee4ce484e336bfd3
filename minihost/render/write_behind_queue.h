// Finished frames written behind the render: each frame handed in is written by one of the
// queue's encoder threads while the next frames render, and the outcomes come back in the
// order the frames were handed in, so that progress, the first failure and its report are
// those of a render that writes each frame before it renders the next. The number of frames in
// flight is bounded, which bounds the memory they hold.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "minihost/core/host_error.h"
#include "minihost/process/task_pool.h"
#include "minihost/render/output_pixels.h"

namespace minihost {

class WriteBehindQueue {
 public:
  // Writes pixels; answers false with *error naming the file and the reason.
  using Writer = std::function<bool(const OutputPixels& pixels, std::string* error)>;

  struct Outcome {
    HostError error;      // Failed() when the frame was not written, with the reason
    OutputPixels pixels;  // given back for the next frame to be converted into
  };

  // Writes on `threads` encoder threads (none: Push writes before it returns), with at most
  // maxInFlight frames unfinished (at least 1).
  WriteBehindQueue(int threads, size_t maxInFlight);
  // Waits for every frame handed in.
  ~WriteBehindQueue();
  WriteBehindQueue(const WriteBehindQueue&) = delete;
  WriteBehindQueue& operator=(const WriteBehindQueue&) = delete;

  // Whether another frame may be handed in without waiting; when not, take the oldest first.
  bool HasRoom() const { return slots.size() < maxInFlight; }
  bool Empty() const { return slots.empty(); }
  // Hands pixels on to be written by write. Needs HasRoom().
  void Push(OutputPixels pixels, Writer write);
  // Waits for the oldest frame handed in and answers its outcome. Needs !Empty().
  Outcome TakeOldest();

 private:
  struct Slot {
    bool finished = false;
    Outcome outcome;
    Writer write;
  };

  size_t maxInFlight;
  std::mutex lock;
  std::condition_variable finished;
  std::deque<std::shared_ptr<Slot>> slots;  // oldest first
  TaskPool encoders;  // last: its threads stop before the rest goes
};

}  // namespace minihost

/*
 * Each pushed frame becomes a slot shared by the queue and its encoder task; the task fills the
 * outcome, and TakeOldest collects slots in push order.
 */
#include "minihost/render/write_behind_queue.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace minihost {

// With a bound of 0, HasRoom would be false even for an empty queue.
WriteBehindQueue::WriteBehindQueue(int threads, size_t inFlight)
    : maxInFlight(std::max<size_t>(1, inFlight)), encoders(threads) {}

WriteBehindQueue::~WriteBehindQueue() {
  while (!Empty()) TakeOldest();
}

void WriteBehindQueue::Push(OutputPixels pixels, Writer write) {
  auto slot = std::make_shared<Slot>();
  slot->outcome.pixels = std::move(pixels);
  slot->write = std::move(write);
  slots.push_back(slot);
  encoders.Post([this, slot] {
    std::string error;
    bool written = false;
    try {
      written = slot->write(slot->outcome.pixels, &error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Taken only after the write, so that encoders work in parallel; TakeOldest checks the flag
    // under the same lock.
    std::lock_guard<std::mutex> hold(lock);
    slot->outcome.error = written ? HostError::Ok() : HostError::Failure(std::move(error));
    slot->finished = true;
    finished.notify_all();
  });
}

WriteBehindQueue::Outcome WriteBehindQueue::TakeOldest() {
  std::shared_ptr<Slot> oldest = slots.front();
  slots.pop_front();
  std::unique_lock<std::mutex> hold(lock);
  finished.wait(hold, [&oldest] { return oldest->finished; });
  return std::move(oldest->outcome);
}

}  // namespace minihost

// A fixed set of worker threads that run posted tasks in the order they were posted, and the
// count of processors this process may run on. A pool of no threads runs each task on the
// posting thread, at once, so that one thread does everything.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace minihost {

// The processors the process may use (its affinity mask), at least 1.
int UsableProcessors();

class TaskPool {
 public:
  // Starts `threads` worker threads (none when threads <= 0).
  explicit TaskPool(int threads);
  // Runs every task already posted, then joins the threads.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  int Threads() const { return static_cast<int>(workers.size()); }
  // Queues task for a worker; with no workers, runs it before returning. A task must not let
  // an exception out.
  void Post(std::function<void()> task);

 private:
  void Work();

  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  std::vector<std::thread> workers;
};

// Calls body(begin, end) over [0, count) in pieces of at most `grain`, on the pool's workers
// and on the calling thread, and returns when every piece is done. The pieces are independent:
// which thread runs which piece changes nothing in what they compute. An exception thrown by
// a piece is passed on to the caller once every piece has finished.
void ParallelFor(TaskPool* pool, int64_t count, int64_t grain,
                 const std::function<void(int64_t begin, int64_t end)>& body);

}  // namespace minihost

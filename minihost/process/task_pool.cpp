/*
 * Workers sleep on one condition until Post queues a task or the destructor sets stopping; one
 * lock guards the queue and the flag. ParallelFor posts helpers that share a PieceSet with the
 * caller, and each thread draws its pieces from an atomic counter. The caller works too, then
 * waits for every helper, even one that finds no piece left, so workers must be free to run them.
 */
#include "minihost/process/task_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace minihost {

int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

TaskPool::TaskPool(int threads) {
  // The threads use the lock, queue and flag at once, so workers must stay declared after them.
  for (int i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> hold(lock);
    // Set under the lock, so a worker between its test and its sleep cannot miss the wake-up.
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void TaskPool::Post(std::function<void()> task) {
  if (workers.empty()) {
    task();
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    tasks.push_back(std::move(task));
  }
  wake.notify_one();
}

void TaskPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> hold(lock);
      wake.wait(hold, [this] { return stopping || !tasks.empty(); });
      // Tasks posted before the pool is destroyed still run.
      if (tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    // Run with the lock released, so other workers can take tasks and this one may post more.
    task();
  }
}

namespace {

// The pieces of one ParallelFor, shared by every thread that takes part: threads take the next
// piece until none is left; the caller waits until every helper has stopped.
struct PieceSet {
  int64_t count = 0;
  int64_t grain = 1;
  const std::function<void(int64_t, int64_t)>* body = nullptr;
  std::atomic<int64_t> next{0};
  std::mutex lock;
  std::condition_variable done;
  int helpersRunning = 0;
  std::exception_ptr failure;

  void TakePieces() {
    for (;;) {
      // Relaxed order is enough to hand out distinct starts; the results reach the caller through
      // the lock around helpersRunning.
      const int64_t begin = next.fetch_add(grain, std::memory_order_relaxed);
      if (begin >= count) return;
      try {
        (*body)(begin, std::min(count, begin + grain));
      } catch (...) {
        std::lock_guard<std::mutex> hold(lock);
        if (!failure) failure = std::current_exception();
        next.store(count, std::memory_order_relaxed);  // the other pieces are not started
      }
    }
  }
};

}  // namespace

void ParallelFor(TaskPool* pool, int64_t count, int64_t grain,
                 const std::function<void(int64_t, int64_t)>& body) {
  if (count <= 0) return;
  grain = std::max<int64_t>(1, grain);
  // For count 10 and grain 4 this is 3 pieces, [0,4), [4,8) and [8,10), so at most 2 helpers join
  // the caller.
  const int64_t pieces = (count + grain - 1) / grain;
  const int helpers =
      pool == nullptr ? 0 : static_cast<int>(std::min<int64_t>(pool->Threads(), pieces - 1));
  if (helpers <= 0) {
    for (int64_t begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain));
    return;
  }
  // Shared ownership keeps the lock alive while the last helper releases it, when the caller may
  // already be returning.
  auto set = std::make_shared<PieceSet>();
  set->count = count;
  set->grain = grain;
  set->body = &body;
  set->helpersRunning = helpers;
  for (int i = 0; i < helpers; ++i) {
    pool->Post([set] {
      set->TakePieces();
      std::lock_guard<std::mutex> hold(set->lock);
      if (--set->helpersRunning == 0) set->done.notify_one();
    });
  }
  set->TakePieces();
  std::unique_lock<std::mutex> hold(set->lock);
  set->done.wait(hold, [&set] { return set->helpersRunning == 0; });
  if (set->failure) std::rethrow_exception(set->failure);
}

}  // namespace minihost

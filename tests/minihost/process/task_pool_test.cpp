/*
 * Runs TaskPool and ParallelFor on real threads and checks what callers may rely on: full coverage
 * of the indices, overlap in time, exceptions passed on, and no posted task lost. The callbacks
 * count in atomics, and the test thread reads the totals once ParallelFor has returned or the pool
 * has been destroyed.
 */
#include "minihost/process/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace minihost {
namespace {

TEST(TaskPool, ParallelForCoversEveryIndexOnceWhateverTheThreadsAndGrain) {
  struct Case {
    int threads;
    int64_t count;
    int64_t grain;
  };
  // The rows include no threads, no items, a single item, a grain above the count, and a grain of
  // 0, which must act as 1.
  const Case cases[] = {{0, 10, 3}, {3, 0, 4}, {3, 1, 4}, {3, 1000, 1},
                        {7, 1001, 4}, {7, 5, 100}, {2, 64, 0}};
  for (const Case& k : cases) {
    TaskPool pool(k.threads);
    std::vector<std::atomic<int>> hits(static_cast<size_t>(k.count));
    ParallelFor(&pool, k.count, k.grain, [&](int64_t begin, int64_t end) {
      EXPECT_LT(begin, end);
      EXPECT_LE(end - begin, std::max<int64_t>(1, k.grain));
      for (int64_t i = begin; i < end; ++i) hits[static_cast<size_t>(i)]++;
    });
    for (int64_t i = 0; i < k.count; ++i) {
      ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << k.threads << " " << k.count << " " << i;
    }
  }
}

TEST(TaskPool, PiecesRunOnSeveralThreads) {
  TaskPool pool(3);
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  ParallelFor(&pool, 64, 1, [&](int64_t, int64_t) {
    const int now = ++inside;
    // Raises most to now without a lock: a failed exchange reloads seen, and the loop ends once
    // the stored value is at least now.
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    // Keeps the piece open long enough for another thread to enter; otherwise one thread could
    // finish them all alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --inside;
  });
  EXPECT_GT(most.load(), 1);
}

TEST(TaskPool, APieceThatThrowsReachesTheCallerAfterThePiecesEnd) {
  TaskPool pool(4);
  std::atomic<int> running{0};
  EXPECT_THROW(ParallelFor(&pool, 100, 1,
                           [&](int64_t begin, int64_t) {
                             ++running;
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                             --running;
                             if (begin == 10) throw std::runtime_error("piece 10");
                           }),
               std::runtime_error);
  // Zero shows that no piece was still inside when the exception came out. The pieces hold this
  // test's locals by reference, so they must not outlive the call.
  EXPECT_EQ(running.load(), 0);
  // The pool is still usable.
  std::atomic<int64_t> sum{0};
  ParallelFor(&pool, 10, 2, [&](int64_t begin, int64_t end) { sum += end - begin; });
  EXPECT_EQ(sum.load(), 10);
}

TEST(TaskPool, WithoutThreadsAPostedTaskRunsAtOnceOnTheCaller) {
  TaskPool pool(0);
  std::thread::id ranOn;
  pool.Post([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(TaskPool, DestructionRunsEveryTaskPosted) {
  std::atomic<int> ran{0};
  {
    // The inner scope ends the pool before the count is read, and while ran still exists for the
    // tasks.
    TaskPool pool(2);
    for (int i = 0; i < 50; ++i) pool.Post([&] {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ++ran;
      });
  }
  EXPECT_EQ(ran.load(), 50);
}

TEST(TaskPool, UsableProcessorsIsAtLeastOne) { EXPECT_GE(UsableProcessors(), 1); }

}  // namespace
}  // namespace minihost

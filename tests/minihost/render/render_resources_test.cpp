/*
 * Checks what a RenderResources object changes outside itself between construction and
 * destruction: the budget of the shared frame cache, and the decoding helpers lent through
 * LentFrameDecoding. Each case builds one in an inner scope, reads that shared state, and reads it
 * again once the scope has closed.
 */
#include "minihost/render/render_resources.h"

#include <gtest/gtest.h>

#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/frame_decoding.h"

namespace minihost {
namespace {

using bmm::FrameCache;
using bmm::LentFrameDecoding;

constexpr size_t kMiB = size_t{1} << 20;

// Sets the cache's budget for the test's life, as it was before afterwards.
class CacheBudget {
 public:
  // SetBudget answers the budget it replaces, which the destructor then puts back.
  explicit CacheBudget(size_t bytes) : previous(FrameCache().SetBudget(bytes)) {}
  ~CacheBudget() { FrameCache().SetBudget(previous); }

 private:
  size_t previous;
};

TEST(RenderResources, CutTheCacheBudgetWhileTheyLiveAndNeverRaiseIt) {
  struct Case {
    size_t before;
    size_t limit;
    size_t during;
  };
  // The smaller value wins: 256 MiB is cut to 96, while 64 and 0 stay as they were.
  const Case cases[] = {
      {256 * kMiB, 96 * kMiB, 96 * kMiB},
      {64 * kMiB, 96 * kMiB, 64 * kMiB},
      {0, 96 * kMiB, 0},
  };
  for (const Case& c : cases) {
    CacheBudget budget(c.before);
    {
      RenderResources resources({1, 4, c.limit});
      EXPECT_EQ(FrameCache().Budget(), c.during) << c.before;
    }
    EXPECT_EQ(FrameCache().Budget(), c.before);
  }
}

TEST(RenderResources, LendTheirDecodersAndShadingThreadsToTheSequencesWhileTheyLive) {
  struct Case {
    int threads;
    int mostDecoders;
    bool decodesAhead;
  };
  // Decoding ahead needs more than one thread and a decoder limit above 0, so {1, 4} and {8, 0}
  // lend none.
  const Case cases[] = {{1, 4, false}, {2, 4, true}, {8, 4, true}, {8, 0, false}};
  for (const Case& c : cases) {
    {
      RenderResources resources({c.threads, c.mostDecoders, 96 * kMiB});
      const bmm::FrameDecoding lent = LentFrameDecoding();
      EXPECT_EQ(lent.copyPool, &resources.Shading()) << c.threads;
      EXPECT_EQ(resources.Shading().Threads(), c.threads - 1);
      EXPECT_EQ(lent.ahead != nullptr, c.decodesAhead) << c.threads << " " << c.mostDecoders;
    }
    // The pool died with the scope, so a pointer still lent here would dangle.
    const bmm::FrameDecoding after = LentFrameDecoding();
    EXPECT_EQ(after.ahead, nullptr);
    EXPECT_EQ(after.copyPool, nullptr);
  }
}

}  // namespace
}  // namespace minihost

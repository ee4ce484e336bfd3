// The registry of loaded file names: append, find and both removals.
#include <gtest/gtest.h>

#include "texture/loaded_frame_registry.h"

namespace {

// The registry is shared by the whole process: each test uses names of its own and leaves the
// registry as it found it.
class LoadedFrameRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { countBefore = registry.Count(); }
  void TearDown() override { EXPECT_EQ(registry.Count(), countBefore); }

  LoadedFrameRegistry& registry = LoadedFrameRegistry::Instance();
  int countBefore = 0;
};

TEST_F(LoadedFrameRegistryTest, AppendGoesToTheTailEvenForAKnownName) {
  LoadedFrameEntry* first = registry.Append(CStr("registry/a.png"));
  LoadedFrameEntry* second = registry.Append(CStr("registry/a.png"));
  LoadedFrameEntry* third = registry.Append(CStr("registry/b.png"));
  EXPECT_EQ(registry.Count(), countBefore + 3);
  EXPECT_EQ(first->frame, kNoFrameFetched);
  EXPECT_EQ(kNoFrameFetched, -3000);
  EXPECT_STREQ(first->fileName.data(), "registry/a.png");
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->next, nullptr);
  // The head is whatever was there first; the three follow it in order.
  LoadedFrameEntry* tail = registry.Head();
  while (tail->next != nullptr) tail = tail->next;
  EXPECT_EQ(tail, third);

  EXPECT_EQ(registry.Find(CStr("registry/a.png")), first);
  EXPECT_EQ(registry.Find(CStr("registry/b.png")), third);
  EXPECT_EQ(registry.Find(CStr("registry/c.png")), nullptr);

  registry.RemoveEntry(first);
  registry.RemoveEntry(second);
  registry.RemoveEntry(third);
}

TEST_F(LoadedFrameRegistryTest, RemoveTakesTheLastEntryOfTheName) {
  LoadedFrameEntry* first = registry.Append(CStr("registry/r.png"));
  LoadedFrameEntry* other = registry.Append(CStr("registry/s.png"));
  LoadedFrameEntry* second = registry.Append(CStr("registry/r.png"));
  first->frame = 4;
  second->frame = 9;
  registry.Remove(CStr("registry/r.png"));
  EXPECT_TRUE(registry.Contains(first));
  EXPECT_FALSE(registry.Contains(second));
  EXPECT_EQ(first->next, other);
  EXPECT_EQ(registry.Find(CStr("registry/r.png"))->frame, 4);
  registry.Remove(CStr("registry/r.png"));
  EXPECT_FALSE(registry.Contains(first));
  EXPECT_EQ(registry.Find(CStr("registry/r.png")), nullptr);
  // No entry of the name: nothing happens.
  registry.Remove(CStr("registry/r.png"));
  EXPECT_TRUE(registry.Contains(other));
  registry.Remove(CStr("registry/s.png"));
}

TEST_F(LoadedFrameRegistryTest, RemoveIgnoresAnEmptyName) {
  LoadedFrameEntry* unnamed = registry.Append(CStr(""));
  registry.Remove(CStr(""));
  EXPECT_TRUE(registry.Contains(unnamed));
  EXPECT_EQ(registry.Find(CStr("")), unnamed);
  registry.RemoveEntry(unnamed);
}

// The link that points at entry: the head itself, or its predecessor's next.
LoadedFrameEntry* const* LinkTo(LoadedFrameRegistry& registry, LoadedFrameEntry* entry) {
  if (registry.Head() == entry) return nullptr;
  for (LoadedFrameEntry* e = registry.Head(); e != nullptr; e = e->next) {
    if (e->next == entry) return &e->next;
  }
  return nullptr;
}

TEST_F(LoadedFrameRegistryTest, UnlinkingReconnectsTheList) {
  LoadedFrameEntry* first = registry.Append(CStr("registry/h1.png"));
  LoadedFrameEntry* second = registry.Append(CStr("registry/h2.png"));
  const bool firstIsHead = registry.Head() == first;
  LoadedFrameEntry* const* link = LinkTo(registry, first);
  registry.Remove(CStr("registry/h1.png"));
  EXPECT_FALSE(registry.Contains(first));
  if (firstIsHead) {
    EXPECT_EQ(registry.Head(), second);
  } else {
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(*link, second);
  }
  registry.Remove(CStr("registry/h2.png"));
  if (firstIsHead) {
    EXPECT_EQ(registry.Head(), nullptr);
  }
}

TEST_F(LoadedFrameRegistryTest, RemovingTheOnlyEntryEmptiesTheList) {
  // Every other test of this program gives its entries back, so the list starts empty here.
  ASSERT_EQ(registry.Count(), 0);
  LoadedFrameEntry* only = registry.Append(CStr("registry/only.png"));
  EXPECT_EQ(registry.Head(), only);
  registry.Remove(CStr("registry/only.png"));
  EXPECT_EQ(registry.Head(), nullptr);
}

TEST_F(LoadedFrameRegistryTest, RemoveEntryTakesExactlyThatEntry) {
  LoadedFrameEntry* first = registry.Append(CStr("registry/e.png"));
  LoadedFrameEntry* second = registry.Append(CStr("registry/e.png"));
  registry.RemoveEntry(first);
  EXPECT_FALSE(registry.Contains(first));
  EXPECT_TRUE(registry.Contains(second));
  EXPECT_EQ(registry.Find(CStr("registry/e.png")), second);
  // An entry that is not in the list is left alone.
  LoadedFrameEntry stray{CStr("registry/e.png"), 1, nullptr};
  registry.RemoveEntry(&stray);
  registry.RemoveEntry(nullptr);
  EXPECT_TRUE(registry.Contains(second));
  registry.RemoveEntry(second);
}

}  // namespace

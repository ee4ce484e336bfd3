// The registry of loaded frames: append to the tail and removal of exactly one entry.
#include <gtest/gtest.h>

#include "tests/support/texture_probe.h"
#include "texture/loaded_frame_registry.h"

namespace {

// The registry is shared by the whole process: each test leaves it as it found it.
class LoadedFrameRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { countBefore = TextureProbe::RegistryCount(); }
  void TearDown() override { EXPECT_EQ(TextureProbe::RegistryCount(), countBefore); }

  LoadedFrameRegistry& registry = LoadedFrameRegistry::Instance();
  int countBefore = 0;
};

TEST_F(LoadedFrameRegistryTest, AppendGoesToTheTail) {
  LoadedFrameEntry* first = registry.Append();
  LoadedFrameEntry* second = registry.Append();
  LoadedFrameEntry* third = registry.Append();
  EXPECT_EQ(TextureProbe::RegistryCount(), countBefore + 3);
  EXPECT_EQ(first->frame, kNoFrameFetched);
  EXPECT_EQ(kNoFrameFetched, -3000);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->next, nullptr);
  // The head is whatever was there first; the three follow it in order.
  LoadedFrameEntry* tail = TextureProbe::RegistryHead();
  while (tail->next != nullptr) tail = tail->next;
  EXPECT_EQ(tail, third);

  registry.RemoveEntry(first);
  registry.RemoveEntry(second);
  registry.RemoveEntry(third);
}

// The link that points at entry: the head itself, or its predecessor's next.
LoadedFrameEntry* const* LinkTo(LoadedFrameEntry* entry) {
  if (TextureProbe::RegistryHead() == entry) return nullptr;
  for (LoadedFrameEntry* e = TextureProbe::RegistryHead(); e != nullptr; e = e->next) {
    if (e->next == entry) return &e->next;
  }
  return nullptr;
}

TEST_F(LoadedFrameRegistryTest, UnlinkingReconnectsTheList) {
  LoadedFrameEntry* first = registry.Append();
  LoadedFrameEntry* second = registry.Append();
  const bool firstIsHead = TextureProbe::RegistryHead() == first;
  LoadedFrameEntry* const* link = LinkTo(first);
  registry.RemoveEntry(first);
  EXPECT_FALSE(TextureProbe::InRegistry(first));
  if (firstIsHead) {
    EXPECT_EQ(TextureProbe::RegistryHead(), second);
  } else {
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(*link, second);
  }
  registry.RemoveEntry(second);
  if (firstIsHead) {
    EXPECT_EQ(TextureProbe::RegistryHead(), nullptr);
  }
}

TEST_F(LoadedFrameRegistryTest, RemovingTheOnlyEntryEmptiesTheList) {
  // Every other test of this program gives its entries back, so the list starts empty here.
  ASSERT_EQ(TextureProbe::RegistryCount(), 0);
  LoadedFrameEntry* only = registry.Append();
  EXPECT_EQ(TextureProbe::RegistryHead(), only);
  registry.RemoveEntry(only);
  EXPECT_EQ(TextureProbe::RegistryHead(), nullptr);
}

TEST_F(LoadedFrameRegistryTest, RemoveEntryTakesExactlyThatEntry) {
  LoadedFrameEntry* first = registry.Append();
  LoadedFrameEntry* second = registry.Append();
  LoadedFrameEntry* third = registry.Append();
  registry.RemoveEntry(second);
  EXPECT_TRUE(TextureProbe::InRegistry(first));
  EXPECT_FALSE(TextureProbe::InRegistry(second));
  EXPECT_TRUE(TextureProbe::InRegistry(third));
  EXPECT_EQ(first->next, third);
  // An entry that is not in the list is left alone.
  LoadedFrameEntry stray{1, nullptr};
  registry.RemoveEntry(&stray);
  registry.RemoveEntry(nullptr);
  EXPECT_TRUE(TextureProbe::InRegistry(first));
  EXPECT_TRUE(TextureProbe::InRegistry(third));
  registry.RemoveEntry(first);
  registry.RemoveEntry(third);
}

}  // namespace

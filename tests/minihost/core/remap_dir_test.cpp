/*
 * Checks how a remap directory clones a graph of nodes that refer to each other. Each test builds
 * a small graph by hand, asks for the clone of one node and follows the copy's references to see
 * what was shared, refused or left null. The graphs are then released through their holders, and
 * the host's account of live objects shows whether that freed them.
 */
#include <gtest/gtest.h>

#include "minihost/core/reference_account.h"
#include "minihost/core/remap_dir.h"
#include "tests/minihost/core/reference_nodes.h"

namespace {

using core_test::MakerNode;
using core_test::TargetNode;

TEST(CloneRemapDir, ClonesATargetReferredToTwiceOnce) {
  size_t baseline = minihost::LiveObjectCount();
  auto* root = new MakerNode("root");
  auto* map = new TargetNode("map");
  auto* shared = new TargetNode("shared");
  root->ReplaceReference(0, map);
  map->ReplaceReference(0, shared);
  map->ReplaceReference(1, shared);

  minihost::CloneRemapDir remap;
  auto* copy = static_cast<TargetNode*>(remap.CloneTarget(map));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "map'");
  auto* sharedCopy = static_cast<TargetNode*>(copy->GetReference(0));
  ASSERT_NE(sharedCopy, nullptr);
  EXPECT_EQ(sharedCopy->name, "shared'");
  EXPECT_EQ(copy->GetReference(1), sharedCopy);
  EXPECT_EQ(shared->cloneCalls, 1);
  EXPECT_EQ(remap.FindClone(shared), sharedCopy);
  EXPECT_EQ(remap.CloneTarget(map), copy) << "asked again: the same clone";
  EXPECT_EQ(remap.CloneCount(), 2u);

  // Nothing holds the copy yet. Once the root does, deleting the root frees both graphs and the
  // count returns to the baseline.
  root->ReplaceReference(1, copy);
  delete root;
  EXPECT_EQ(minihost::LiveObjectCount(), baseline);
}

TEST(CloneRemapDir, AnswersNullForNullAnUncloneableTargetAndACycle) {
  minihost::CloneRemapDir remap;
  EXPECT_EQ(remap.CloneTarget(nullptr), nullptr);

  auto* fixed = new TargetNode("fixed");
  fixed->cloneable = false;
  EXPECT_EQ(remap.CloneTarget(fixed), nullptr);

  auto* a = new TargetNode("a");
  auto* b = new TargetNode("b");
  a->ReplaceReference(0, b);
  b->ReplaceReference(0, a);
  // Cloning a reaches b, and b asks for a while a is still being cloned. That inner request gets
  // null instead of recursing, so the copies form a chain and not a ring.
  auto* aCopy = static_cast<TargetNode*>(remap.CloneTarget(a));
  ASSERT_NE(aCopy, nullptr);
  auto* bCopy = static_cast<TargetNode*>(aCopy->GetReference(0));
  ASSERT_NE(bCopy, nullptr);
  EXPECT_EQ(bCopy->GetReference(0), nullptr) << "a's clone did not exist yet";
  EXPECT_EQ(a->cloneCalls, 1);

  fixed->DeleteThis();
  aCopy->DeleteThis();  // takes bCopy with it
  a->DeleteThis();      // takes b
  EXPECT_FALSE(minihost::IsLiveObject(b));
}

}  // namespace

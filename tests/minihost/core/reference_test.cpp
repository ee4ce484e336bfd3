/*
 * Exercises the reference system that ties makers to the targets they use, with nodes that record
 * the calls they get. ReplaceReference stores a pointer through the maker's SetReference and
 * updates the host's account. The account decides when a target has lost its last reference, and
 * NotifyDependents follows it the other way to carry messages from a target to its makers. The
 * tests own the roots: deleting a root frees what only it held, and what nothing holds must be
 * deleted by hand. The fixture compares live object counts to catch leaks.
 */
#include <gtest/gtest.h>

#include "minihost/core/reference_account.h"
#include "tests/minihost/core/reference_nodes.h"

namespace {

using core_test::DestroyedNodes;
using core_test::MakerNode;
using core_test::TargetNode;
using Names = std::vector<std::string>;

// The list of destroyed names is one static shared by the tests, so it is cleared first; the
// baseline allows for objects that already live when the test starts.
class ReferenceSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyedNodes().clear();
    baseline = minihost::LiveObjectCount();
  }
  void TearDown() override { EXPECT_EQ(minihost::LiveObjectCount(), baseline) << "leaked objects"; }
  size_t baseline = 0;
};

TEST_F(ReferenceSystem, ReplaceReferenceStoresThroughSetReferenceAndKeepsTheAccount) {
  auto* maker = new MakerNode("maker");
  auto* target = new TargetNode("target");
  EXPECT_EQ(maker->ReplaceReference(1, target), kRefSucceed);

  EXPECT_EQ(maker->refs[1], target);
  ASSERT_EQ(maker->setCalls.size(), 1u);
  EXPECT_EQ(maker->setCalls[0].index, 1);
  EXPECT_EQ(minihost::ReferencesOf(maker), (std::vector<ReferenceTarget*>{nullptr, target}));
  EXPECT_EQ(minihost::DependentsOf(target), std::vector<ReferenceMaker*>{maker});

  delete maker;
  // A node notes its name in its own destructor, before the base destructor lets go of the
  // references, so a maker comes ahead of the targets it orphans.
  EXPECT_EQ(DestroyedNodes(), (Names{"maker", "target"})) << "the orphaned target goes too";
}

TEST_F(ReferenceSystem, ReplacingTheLastReferenceDeletesTheOldTargetOnlyWhenAsked) {
  struct Case {
    bool deleteOld;
    bool otherMakerRefers;
    bool oldDeleted;
  };
  // The old target dies only when deletion is asked for and no other maker refers to it: the first
  // case deletes it, the second keeps it unreferenced, the third keeps it for the other maker.
  for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "deleteOld " << c.deleteOld << " other maker "
                                      << c.otherMakerRefers);
    DestroyedNodes().clear();
    auto* maker = new MakerNode("maker");
    auto* other = new MakerNode("other");
    auto* oldTarget = new TargetNode("old");
    auto* newTarget = new TargetNode("new");
    maker->ReplaceReference(0, oldTarget);
    if (c.otherMakerRefers) other->ReplaceReference(0, oldTarget);

    maker->ReplaceReference(0, newTarget, c.deleteOld);

    // The target may be gone here, so IsLiveObject has to judge the address alone and not read
    // through it.
    EXPECT_EQ(minihost::IsLiveObject(oldTarget), !c.oldDeleted);
    EXPECT_EQ(maker->refs[0], newTarget);
    delete maker;
    delete other;
    // In the second case nobody refers to the old target any more, so deleting the makers does not
    // free it.
    if (!c.deleteOld) minihost::DeleteIfUnreferenced(oldTarget);
    EXPECT_FALSE(minihost::IsLiveObject(oldTarget));
  }
}

TEST_F(ReferenceSystem, ReplacingAReferenceByItsOwnTargetDeletesNothing) {
  auto* maker = new MakerNode("maker");
  auto* target = new TargetNode("target");
  maker->ReplaceReference(0, target);
  // Releasing the old reference must not delete the target when the new one is the same object, or
  // the maker would be left with a dangling pointer.
  maker->ReplaceReference(0, target);
  EXPECT_TRUE(minihost::IsLiveObject(target));
  EXPECT_EQ(minihost::ReferenceCountOf(target), 1);
  delete maker;
}

TEST_F(ReferenceSystem, ANegativeIndexIsRefused) {
  auto* maker = new MakerNode("maker");
  auto* target = new TargetNode("target");
  EXPECT_EQ(maker->ReplaceReference(-1, target), kRefFail);
  // The refusal comes before anything is stored or counted, so the target stays without a maker
  // and is deleted by hand.
  EXPECT_TRUE(maker->setCalls.empty());
  EXPECT_TRUE(minihost::DependentsOf(target).empty());
  delete maker;
  delete target;
}

TEST_F(ReferenceSystem, DestroyingAMakerDeletesTargetsLeftWithoutMakersThroughTheChain) {
  auto* root = new MakerNode("root");
  auto* middle = new TargetNode("middle");
  auto* leaf = new TargetNode("leaf");
  auto* shared = new TargetNode("shared");
  auto* keeper = new MakerNode("keeper");
  root->ReplaceReference(0, middle);
  middle->ReplaceReference(0, leaf);
  middle->ReplaceReference(1, shared);
  keeper->ReplaceReference(0, shared);

  delete root;

  // Deleting root leaves middle without a maker, and deleting middle does the same to leaf, while
  // shared drops from two references to one.
  EXPECT_EQ(DestroyedNodes(), (Names{"root", "middle", "leaf"}));
  EXPECT_TRUE(minihost::IsLiveObject(shared)) << "another maker still refers to it";
  EXPECT_TRUE(minihost::DependentsOf(shared) == std::vector<ReferenceMaker*>{keeper});
  delete keeper;
}

TEST_F(ReferenceSystem, AMakerReferringTwiceToATargetKeepsItUntilBothReferencesGo) {
  auto* maker = new MakerNode("maker");
  auto* target = new TargetNode("target");
  maker->ReplaceReference(0, target);
  maker->ReplaceReference(1, target);
  EXPECT_EQ(minihost::ReferenceCountOf(target), 2);
  // The count is per reference and the dependents list is per maker, so two references from one
  // maker give 2 and 1.
  EXPECT_EQ(minihost::DependentsOf(target).size(), 1u);

  maker->ReplaceReference(0, nullptr);
  EXPECT_TRUE(minihost::IsLiveObject(target));
  maker->ReplaceReference(1, nullptr);
  EXPECT_FALSE(minihost::IsLiveObject(target));
  delete maker;
}

TEST_F(ReferenceSystem, DestroyingATargetClearsItsMakersReferences) {
  auto* maker = new MakerNode("maker");
  auto* target = new TargetNode("target");
  maker->ReplaceReference(0, target);
  maker->ReplaceReference(1, target);
  // Forgets the two calls made while storing, so the two counted below are the host setting slots
  // 0 and 1 to null.
  maker->setCalls.clear();

  target->DeleteThis();

  EXPECT_EQ(maker->refs, (std::vector<ReferenceTarget*>{nullptr, nullptr}));
  EXPECT_EQ(maker->setCalls.size(), 2u);
  EXPECT_EQ(minihost::ReferencesOf(maker), (std::vector<ReferenceTarget*>{nullptr, nullptr}));
  delete maker;
}

TEST_F(ReferenceSystem, AReferenceCycleIsTornDownWithoutDeletingTwice) {
  auto* root = new MakerNode("root");
  auto* a = new TargetNode("a");
  auto* b = new TargetNode("b");
  root->ReplaceReference(0, a);
  a->ReplaceReference(0, b);
  b->ReplaceReference(0, a);

  delete root;  // a keeps b and b keeps a: a cycle outlives its root, as in any counted scheme
  EXPECT_TRUE(minihost::IsLiveObject(a));
  // One reference to a is left, from b. Deleting a clears that slot and releases b, which must not
  // try to delete a again while it is being torn down.
  a->DeleteThis();
  EXPECT_EQ(DestroyedNodes(), (Names{"root", "a", "b"}));
}

TEST_F(ReferenceSystem, NotifyDependentsPassesItsArgumentsToEachDependent) {
  auto* maker = new MakerNode("maker");
  auto* other = new MakerNode("other");
  auto* target = new TargetNode("target");
  auto* named = new TargetNode("named");
  maker->ReplaceReference(0, target);
  other->ReplaceReference(0, target);

  Interval span(10, 20);
  target->NotifyDependents(span, 0x7, kRefMsgChange, kAllSuperClasses, true, named);
  target->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgDisplayChanged);

  for (MakerNode* m : {maker, other}) {
    ASSERT_EQ(m->received.size(), 2u);
    EXPECT_EQ(m->received[0].changeInterval, span);
    EXPECT_EQ(m->received[0].part, 0x7u);
    EXPECT_EQ(m->received[0].message, kRefMsgChange);
    EXPECT_EQ(m->received[0].changed, named) << "the target named in the call";
    EXPECT_EQ(m->received[1].changed, target) << "no target named: the sender";
    EXPECT_EQ(m->received[1].message, kRefMsgDisplayChanged);
  }
  delete maker;
  delete other;
  delete named;
}

TEST_F(ReferenceSystem, AMessagePropagatesThroughDependentsThatAnswerSucceed) {
  // material -> map -> generator: a change of the generator reaches the material through the map.
  struct Case {
    ReferenceAnswer mapAnswer;
    bool propagate;
    bool materialReached;
  };
  for (Case c : {Case{kRefSucceed, true, true}, Case{kRefSucceed, false, false},
                 Case{kRefStop, true, false}, Case{kRefFail, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "answer " << c.mapAnswer << " propagate " << c.propagate);
    auto* material = new MakerNode("material");
    auto* map = new TargetNode("map");
    auto* generator = new TargetNode("generator");
    material->ReplaceReference(0, map);
    map->ReplaceReference(0, generator);
    map->answer = c.mapAnswer;
    // The map records the part it was given and then narrows it to 0x2 through the reference
    // parameter, which is what the material should see.
    map->partAnswer = 0x2;

    generator->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange, kAllSuperClasses,
                                c.propagate);

    ASSERT_EQ(map->received.size(), 1u);
    EXPECT_EQ(map->received[0].changed, generator);
    ASSERT_EQ(material->received.size(), c.materialReached ? 1u : 0u);
    if (c.materialReached) {
      EXPECT_EQ(material->received[0].changed, map) << "passed on as the map's own change";
      EXPECT_EQ(material->received[0].part, 0x2u) << "with the part the map narrowed it to";
    }
    delete material;
  }
}

TEST_F(ReferenceSystem, TheClassFilterReachesOnlyMakersOfThatSuperClass) {
  auto* generator = new TargetNode("generator");
  auto* map = new TargetNode("map", 2, kTexmapSuperClassId);
  auto* output = new TargetNode("output", 2, kTextureOutputSuperClassId);
  auto* root = new MakerNode("root");
  map->ReplaceReference(0, generator);
  output->ReplaceReference(0, generator);
  root->ReplaceReference(0, map);
  root->ReplaceReference(1, output);

  generator->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange, kTexmapSuperClassId);
  EXPECT_EQ(map->received.size(), 1u);
  EXPECT_EQ(output->received.size(), 0u);
  // The message reaches root once, by way of map; output was filtered out, so it neither received
  // the message nor passed it on.
  EXPECT_EQ(root->received.size(), 1u) << "root's class (texture map) passes too";

  generator->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange, kAllSuperClasses);
  EXPECT_EQ(map->received.size(), 2u);
  EXPECT_EQ(output->received.size(), 1u);
  delete root;
}

TEST_F(ReferenceSystem, PropagationAroundACycleReachesEachMakerOnce) {
  auto* root = new MakerNode("root");
  auto* a = new TargetNode("a");
  auto* b = new TargetNode("b");
  auto* c = new TargetNode("c");
  root->ReplaceReference(0, a);
  a->ReplaceReference(0, b);
  b->ReplaceReference(0, c);
  c->ReplaceReference(0, a);  // a -> b -> c -> a

  // The message goes from c to b, from b to a, and from a to root; a's other maker is c, the
  // sender, where the walk stops.
  c->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange);

  EXPECT_EQ(b->received.size(), 1u);
  EXPECT_EQ(a->received.size(), 1u);
  EXPECT_EQ(root->received.size(), 1u);
  EXPECT_EQ(c->received.size(), 0u) << "the sender is not told of its own change";
  delete root;
  // Releasing a frees a, then b, then c itself while this call is still running, so
  // ReplaceReference must not touch its object after the release.
  c->ReplaceReference(0, nullptr);  // breaks the cycle; a, b and c go with it
  EXPECT_FALSE(minihost::IsLiveObject(b));
}

TEST_F(ReferenceSystem, AMakerThatDropsItsReferenceWhileNotifiedIsNotToldAgain) {
  // The first dependent deletes the second while it handles the message.
  class Deleter : public MakerNode {
   public:
    using MakerNode::MakerNode;
    // Deleting a dependent changes the set being notified, so the notifier must make sure a maker
    // is still there before telling it. Clearing the pointer makes a repeated message harmless.
    ReferenceAnswer OnReferenceChanged(Interval i, ReferenceTarget* t, PartSelector& p, ReferenceMessage m) override {
      delete victim;
      victim = nullptr;
      return MakerNode::OnReferenceChanged(i, t, p, m);
    }
    MakerNode* victim = nullptr;
  };
  auto* target = new TargetNode("target");
  auto* deleter = new Deleter("deleter");
  auto* victim = new MakerNode("victim");
  deleter->victim = victim;
  deleter->ReplaceReference(0, target);
  victim->ReplaceReference(0, target);

  target->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange);

  EXPECT_EQ(deleter->received.size(), 1u);
  EXPECT_EQ(DestroyedNodes(), Names{"victim"});
  delete deleter;
}

TEST_F(ReferenceSystem, RebuildAccountReadsTheReferencesTheMakerAnswersNow) {
  auto* maker = new MakerNode("maker", 3);
  auto* first = new TargetNode("first");
  auto* second = new TargetNode("second");
  maker->ReplaceReference(0, first);
  // As a scene load does: pointers stored directly, then the account rebuilt.
  maker->SetReference(0, nullptr);
  // SetReference stores the pointer without telling the account, which still lists first in slot 0
  // until the rebuild.
  maker->SetReference(2, second);

  minihost::RebuildAccountFrom(maker);

  EXPECT_EQ(minihost::ReferencesOf(maker),
            (std::vector<ReferenceTarget*>{nullptr, nullptr, second}));
  EXPECT_TRUE(minihost::DependentsOf(first).empty());
  EXPECT_TRUE(minihost::IsLiveObject(first)) << "rebuilding deletes nothing";
  // The account no longer shows a maker for first, so this deletes it; second is held in slot 2
  // and refused.
  EXPECT_TRUE(minihost::DeleteIfUnreferenced(first));
  EXPECT_FALSE(minihost::DeleteIfUnreferenced(second)) << "the maker refers to it";
  delete maker;
  EXPECT_FALSE(minihost::IsLiveObject(second));
}

TEST_F(ReferenceSystem, DeleteIfUnreferencedRefusesObjectsThatAreNotLive) {
  auto* target = new TargetNode("target");
  target->DeleteThis();
  EXPECT_FALSE(minihost::DeleteIfUnreferenced(target));
  EXPECT_FALSE(minihost::DeleteIfUnreferenced(nullptr));
}

TEST_F(ReferenceSystem, LiveObjectsAreCountedFromConstructionToDestruction) {
  auto* target = new TargetNode("target");
  EXPECT_EQ(minihost::LiveObjectCount(), baseline + 1);
  EXPECT_TRUE(minihost::IsLiveObject(target));
  delete target;
  EXPECT_EQ(minihost::LiveObjectCount(), baseline);
}

TEST(AnimatableDefaults, AnswerNothingOfTheirOwn) {
  MakerNode maker("maker", 0);
  Animatable& base = maker;
  EXPECT_EQ(base.SubAnimatableCount(), 0);
  EXPECT_EQ(base.SubAnimatable(0), nullptr);
  EXPECT_TRUE(base.SubAnimName(0).IsEmpty());
  EXPECT_EQ(base.HostCommand(kHostCommandReleaseBitmaps, 0), 0);
  CStr name("x");
  base.GetClassDisplayName(name);
  EXPECT_TRUE(name.IsEmpty());
  // The qualified name calls ReferenceMaker's own Save directly, bypassing any override; it
  // reports success even with a null argument.
  EXPECT_EQ(static_cast<ReferenceMaker&>(maker).ReferenceMaker::Save(nullptr), kIoOk);
}

TEST(PercentDimension, ShowsAStoredOneAsAHundred) {
  ASSERT_NE(stdPercentDim, nullptr);
  // Display values are the stored ones times 100, so 0.1 shows as 10.
  EXPECT_FLOAT_EQ(stdPercentDim->ToDisplay(1.0f), 100.0f);
  EXPECT_FLOAT_EQ(stdPercentDim->ToDisplay(0.1f), 10.0f);
  EXPECT_STREQ(stdPercentDim->DimensionName(), "Percent");
}

}  // namespace

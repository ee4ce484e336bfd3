// The texture in the reference system: references, sub-animatables, change messages, validity
// and the requests it passes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minihost/core/assertions.h"
#include "minihost/core/remap_dir.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

// A new texture comes with both parts in place: the coordinate generator at index 0 and the output
// stage at index 1. The dynamic_cast checks presence and kind in one step, since it gives null for
// a missing part as well as for one of the wrong type. An index on either side of 0 to 1 answers
// null.
TEST(ReferencesTest, NewTextureHoldsGeneratorAndOutputStage) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->NumRefs(), 2);
  EXPECT_NE(dynamic_cast<UVGen*>(texture->GetReference(0)), nullptr);
  EXPECT_NE(dynamic_cast<TextureOutput*>(texture->GetReference(1)), nullptr);
  EXPECT_EQ(texture->GetReference(2), nullptr);
  EXPECT_EQ(texture->GetReference(-1), nullptr);
}

// The legacy flag changes two things, the reference count and the index at which SetReference
// accepts the output stage: 2 with the flag on, 1 with it off. An index that does not fit the
// layout in force is dropped and leaves both parts as they were.
TEST(ReferencesTest, LegacyLayoutKeepsTheOutputStageAtTwo) {
  TexturePtr texture = NewTexture();
  UVGen* generator = texture->GetGenerator();
  TextureOutput* output = texture->GetOutputStage();
  TexturePtr other = NewTexture();
  TextureOutput* otherOutput = other->GetOutputStage();

  texture->SetLegacyLayout(1);
  EXPECT_EQ(texture->NumRefs(), 3);
  // Under the legacy layout index 1 holds neither part, so the store is ignored even though the
  // target is a valid output stage.
  texture->SetReference(1, otherOutput);
  EXPECT_EQ(texture->GetOutputStage(), output);
  texture->SetReference(2, otherOutput);
  EXPECT_EQ(texture->GetOutputStage(), otherOutput);
  // Reading answers by the current layout whatever the flag.
  EXPECT_EQ(texture->GetReference(1), otherOutput);
  // NumRefs still answers 3 at this point, so a loop over the references must expect null at the
  // last index.
  EXPECT_EQ(texture->GetReference(2), nullptr);
  EXPECT_EQ(texture->GetReference(0), generator);
  texture->SetReference(3, output);
  EXPECT_EQ(texture->GetOutputStage(), otherOutput);

  texture->SetLegacyLayout(0);
  EXPECT_EQ(texture->NumRefs(), 2);
  // With the flag off the roles swap back: the store at 2 is now the one ignored, and the store at
  // 1 takes effect.
  texture->SetReference(2, output);
  EXPECT_EQ(texture->GetOutputStage(), otherOutput);
  texture->SetReference(1, output);
  EXPECT_EQ(texture->GetOutputStage(), output);
  // Storing null is the telling case for a bad index, because a store that landed in either slot
  // would clear it.
  texture->SetReference(-1, nullptr);
  EXPECT_EQ(texture->GetGenerator(), generator);
  EXPECT_EQ(texture->GetOutputStage(), output);
}

// A target of the wrong kind does not leave the old part in place: the slot ends up null. Callers
// must therefore cope with a missing generator or output stage after a load, which the last test
// of this file covers for each request.
TEST(ReferencesTest, SetReferenceStoresOnlyTargetsOfTheRightKind) {
  TexturePtr texture = NewTexture();
  UVGen* generator = texture->GetGenerator();
  TextureOutput* output = texture->GetOutputStage();
  // A damaged scene could restore an output stage where the generator belongs.
  texture->SetReference(0, output);
  EXPECT_EQ(texture->GetGenerator(), nullptr);
  texture->SetReference(0, generator);
  EXPECT_EQ(texture->GetGenerator(), generator);
  texture->SetReference(1, generator);
  EXPECT_EQ(texture->GetOutputStage(), nullptr);
  texture->SetReference(1, output);
  EXPECT_EQ(texture->GetOutputStage(), output);
}

// Sub-animatables use the same order as the references, generator first. An index outside 0 to 1
// gives null or an empty name and reports exactly one assertion per call.
TEST(ReferencesTest, SubAnimatables) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->SubAnimatableCount(), 2);
  EXPECT_EQ(texture->SubAnimatable(0), texture->GetGenerator());
  EXPECT_EQ(texture->SubAnimatable(1), texture->GetOutputStage());
  EXPECT_STREQ(texture->SubAnimName(0).data(), "Coordinates");
  EXPECT_STREQ(texture->SubAnimName(1).data(), "Output");
  // The index mapping is a plain identity without a range check: 2 and -1 come back unchanged,
  // with no substitute value.
  for (int i : {0, 1, 2, -1}) EXPECT_EQ(texture->SubAnimatableToReference(i), i);

  for (int i : {2, -1, 100}) {
    // Reports accumulate between calls, so the list is cleared before each one; otherwise the
    // count of 1 would include the report of the call before. The clear after the loop keeps these
    // expected reports out of later tests.
    minihost::ClearAssertionReports();
    EXPECT_EQ(texture->SubAnimatable(i), nullptr) << i;
    EXPECT_EQ(minihost::AssertionReports().size(), 1u) << i;
    minihost::ClearAssertionReports();
    EXPECT_STREQ(texture->SubAnimName(i).data(), "") << i;
    EXPECT_EQ(minihost::AssertionReports().size(), 1u) << i;
  }
  minihost::ClearAssertionReports();
}

// Two recorders are chained, one on the texture and one on the first recorder, so that both the
// message itself and its onward travel can be checked. The expected values are written as
// literals, so a change to a named constant shows up here.
TEST(ReferencesTest, NotifyTextureChangedSendsOneChangeOverTheWholeTimeLine) {
  TexturePtr texture = NewTexture();
  RecordingDependent dependent(texture.get());
  // Reached only when the texture's dependent passes the message on: propagation is on.
  RecordingDependent secondLevel(&dependent);
  texture->NotifyTextureChanged();

  // This has to be an ASSERT: after a failed EXPECT the test would go on to index an empty vector.
  ASSERT_EQ(dependent.received.size(), 1u);
  const ReceivedMessage& first = dependent.received[0];
  EXPECT_EQ(first.changeInterval, Interval(INT32_MIN, INT32_MAX));
  EXPECT_EQ(first.part, PartSelector{0xFFF});
  EXPECT_EQ(first.message, ReferenceMessage{80});
  // No target given: the texture itself is what changed.
  EXPECT_EQ(first.changed, texture.get());

  ASSERT_EQ(secondLevel.received.size(), 1u);
  EXPECT_EQ(secondLevel.received[0].message, ReferenceMessage{80});
  EXPECT_EQ(secondLevel.received[0].changeInterval, Interval::Forever());
}

// A change in the generator or output stage empties the texture's stored validity, so the next
// update computes afresh, but it does not invalidate the open editor.
TEST(ReferencesTest, ChangeFromItsOwnPartsLeavesTheEditorAlone) {
  TexturePtr texture = NewTexture();
  RecordingEditorLink link;
  texture->SetOpenEditor(&link);
  ReferenceTarget* own[] = {texture->GetGenerator(), texture->GetOutputStage()};
  for (ReferenceTarget* changed : own) {
    Interval valid;
    // Each round first refills the stored validity, to (5, 5) as there is no bitmap. Without this
    // the emptiness check below would pass in the second round on the result of the first.
    texture->Update(5, valid);
    ASSERT_FALSE(TextureProbe::StoredValidity(*texture).IsEmpty());
    PartSelector part = kAllParts;
    EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), changed, part, kRefMsgChange),
              kRefSucceed);
    EXPECT_TRUE(TextureProbe::StoredValidity(*texture).IsEmpty());
  }
  EXPECT_EQ(link.invalidated, 0);

  // The same message through the reference system, as the generator sends it.
  texture->GetGenerator()->NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange);
  EXPECT_EQ(link.invalidated, 0);
  // The link is declared after the texture and so is destroyed before it; detaching it here keeps
  // the texture from holding a pointer to a dead object.
  texture->SetOpenEditor(nullptr);
}

// The counterpart of the test above: when the changed target is neither of the texture's own
// parts, the validity is emptied and the editor is invalidated too.
TEST(ReferencesTest, ChangeFromAnotherTargetInvalidatesTheOpenEditor) {
  TexturePtr texture = NewTexture();
  TexturePtr other = NewTexture();
  PartSelector part = kAllParts;
  // Without an editor there is nothing to invalidate.
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), other.get(), part, kRefMsgChange),
            kRefSucceed);

  RecordingEditorLink link;
  texture->SetOpenEditor(&link);
  Interval valid;
  texture->Update(5, valid);
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), other.get(), part, kRefMsgChange),
            kRefSucceed);
  EXPECT_TRUE(TextureProbe::StoredValidity(*texture).IsEmpty());
  EXPECT_EQ(link.invalidated, 1);
  // A null target counts as foreign as well. No update ran since the last message, so the stored
  // validity is already empty: the editor is invalidated for each message, not only when there was
  // validity to lose.
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgChange),
            kRefSucceed);
  EXPECT_EQ(link.invalidated, 2);
  texture->SetOpenEditor(nullptr);
}

// The part argument carries the address of a query record, and the texture writes its answer into
// that record. Only index 0 has a name; for index 1 the record stays untouched, yet the answer is
// still kRefStop, so the return value does not tell whether a name was found.
TEST(ReferencesTest, ParameterNameQuery) {
  TexturePtr texture = NewTexture();
  ParamNameQuery query{CStr("unchanged"), 0};
  PartSelector part = reinterpret_cast<PartSelector>(&query);
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgGetParamName),
            kRefStop);
  EXPECT_STREQ(query.name.data(), "Blur");

  ParamNameQuery second{CStr("unchanged"), 1};
  part = reinterpret_cast<PartSelector>(&second);
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgGetParamName),
            kRefStop);
  EXPECT_STREQ(second.name.data(), "unchanged");
  EXPECT_EQ(second.index, 1);
}

// The same protocol as for names: index 0 receives the percent dimension, and for index 1 the null
// put in beforehand remains.
TEST(ReferencesTest, ParameterDimensionQuery) {
  TexturePtr texture = NewTexture();
  ParamDimensionQuery query{nullptr, 0};
  PartSelector part = reinterpret_cast<PartSelector>(&query);
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgGetParamDim),
            kRefStop);
  EXPECT_EQ(query.dimension, stdPercentDim);

  ParamDimensionQuery second{nullptr, 1};
  part = reinterpret_cast<PartSelector>(&second);
  EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgGetParamDim),
            kRefStop);
  EXPECT_EQ(second.dimension, nullptr);
}

TEST(ReferencesTest, QueryRecordAddressSurvivesWholeInThePart) {
  // The part is pointer-sized: an address above 4 GiB on a 64-bit host reaches the texture
  // unchanged.
  static_assert(sizeof(PartSelector) == sizeof(void*));
  TexturePtr texture = NewTexture();
  // The name starts empty, so reading "Blur" afterwards proves that the texture wrote to this very
  // record. A part narrower than a pointer would cut the address and send the write elsewhere.
  auto query = std::make_unique<ParamNameQuery>(ParamNameQuery{CStr(""), 0});
  PartSelector part = reinterpret_cast<PartSelector>(query.get());
  texture->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgGetParamName);
  EXPECT_STREQ(query->name.data(), "Blur");
}

TEST(ReferencesTest, OtherMessagesAnswerOne) {
  TexturePtr texture = NewTexture();
  // For the two query messages the part is a record address, so 0 stands for a null record: a
  // message wrongly handled as a query would write through it.
  PartSelector part = 0;
  for (ReferenceMessage message : {ReferenceMessage{267}, ReferenceMessage{0}, ReferenceMessage{81}, ReferenceMessage{9999}}) {
    EXPECT_EQ(texture->OnReferenceChanged(Interval::Forever(), nullptr, part, message), kRefSucceed)
        << message;
  }
}

// Without a bitmap an update at time t is valid for t alone, in the caller's interval and in the
// stored one alike: an update at 40 turns (0, 100) into (40, 40).
TEST(ReferencesTest, UpdateWithoutBitmapHoldsOnlyAtTheInstant) {
  TexturePtr texture = NewTexture();
  Interval valid(0, 100);
  texture->Update(40, valid);
  EXPECT_EQ(valid, Interval(40, 40));
  EXPECT_EQ(TextureProbe::StoredValidity(*texture), Interval(40, 40));
  // The caller's interval is replaced, not narrowed: a disjoint one becomes (t, t) too.
  Interval disjoint(500, 600);
  texture->Update(-7, disjoint);
  EXPECT_EQ(disjoint, Interval(-7, -7));
  // Validity answers for the time it is asked about, not for the last update, which was at -7.
  EXPECT_EQ(texture->Validity(1234), Interval(1234, 1234));
}

TEST(ReferencesTest, ForwardedRequestsReachTheGeneratorAndOutputStage) {
  TexturePtr texture = NewTexture();
  auto* generator = dynamic_cast<minihost::DefaultUVGen*>(texture->GetGenerator());
  auto* output = dynamic_cast<minihost::DefaultTextureOutput*>(texture->GetOutputStage());
  ASSERT_NE(generator, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(texture->Requirements(0), generator->Requirements(0));
  EXPECT_EQ(texture->Requirements(3), generator->Requirements(3));
  // The tiling is set on the generator directly, behind the texture's back, and the texture must
  // still report the generator's flags.
  generator->SetTiling(2.0f, 4.0f);
  EXPECT_EQ(texture->TilingFlags(), generator->GeneratorTilingFlags());

  AffineTransform viaTexture;
  AffineTransform direct;
  texture->CoordinateTransform(viaTexture);
  generator->Transform(direct);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(viaTexture.m[r][c], direct.m[r][c]);
  }

  // The blur is first moved to 0.9, so the 0.1 read below must come from the slot initialization
  // and cannot be a value left from construction.
  generator->SetBlur(0.9f);
  texture->InitializeForSlot(5);
  EXPECT_EQ(generator->Blur(), 0.1f);
  EXPECT_EQ(generator->SlotType(), 5);

  texture->SetOutputLevel(0, 0.25f);
  EXPECT_EQ(output->Settings().outputAmount, 0.25f);
}

// The return value is 1 both for an empty map name and for a file that does not exist. A caller
// learns of a failed load only from the missing bitmap.
TEST(ReferencesTest, LoadMapFilesAnswersOneWhateverTheLoad) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->LoadMapFiles(0), 1);
  texture->SetMapName("/no/such/folder/missing.png");
  EXPECT_EQ(texture->LoadMapFiles(0), 1);
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
}

// With both parts gone each request needs a neutral answer of its own: zero requirements and
// flags, an untouched matrix, no-image colour, zero mono and perturbation.
TEST(ReferencesTest, MissingGeneratorAndOutputStageAreNeverCalled) {
  TexturePtr texture = NewTexture();
  texture->ReplaceReference(kGeneratorRef, nullptr, true);
  texture->ReplaceReference(kOutputStageRef, nullptr, true);
  ASSERT_EQ(texture->GetGenerator(), nullptr);
  ASSERT_EQ(texture->GetOutputStage(), nullptr);

  Interval valid(1, 2);
  texture->Update(30, valid);
  EXPECT_EQ(valid, Interval(30, 30));
  EXPECT_EQ(texture->Requirements(0), 0u);
  EXPECT_EQ(texture->TilingFlags(), 0);
  AffineTransform m;
  // The 7 is a marker: it survives only if the texture leaves the caller's matrix alone, whereas a
  // reset to identity would wipe it.
  m.m[3][0] = 7.0f;
  texture->CoordinateTransform(m);
  EXPECT_EQ(m.m[3][0], 7.0f);
  EXPECT_EQ(m.m[0][0], 1.0f);
  // These two calls have no result to compare; the check is that they return without reaching
  // through a null part.
  texture->InitializeForSlot(2);
  texture->SetOutputLevel(0, 0.5f);

  ShadingContext sc;
  EXPECT_EQ(texture->EvaluateColor(sc), kNoImageColor);
  EXPECT_EQ(texture->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));

  // A clone of it keeps defaults of its own rather than cloning what is missing.
  minihost::CloneRemapDir remap;
  TexturePtr copy(dynamic_cast<VideoFieldMap*>(texture->Clone(remap)));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetGenerator(), nullptr);
  EXPECT_NE(copy->GetOutputStage(), nullptr);
  EXPECT_EQ(remap.CloneCount(), 0u);

  // A reset brings new defaults in through the factories.
  texture->Reset();
  EXPECT_NE(texture->GetGenerator(), nullptr);
  EXPECT_NE(texture->GetOutputStage(), nullptr);
  // The replacement generator has the same blur of 0.1 that slot initialization leaves in the
  // forwarding test.
  EXPECT_EQ(dynamic_cast<minihost::DefaultUVGen*>(texture->GetGenerator())->Blur(), 0.1f);
}

}  // namespace
}  // namespace texture_tests

/*
 * Checks the default output stage, which turns a looked-up colour, mono value or vector into the
 * one a map hands on. Settings go in through the setters, and the filter results are compared with
 * values worked out by hand, or bit for bit where the identity must change nothing. Cloning,
 * saving and loading, and creation through the class registry must each give an object that
 * filters by the same rules. Stages are released through DeleteThis, either by the smart pointer
 * or by hand.
 */
#include "minihost/mapping/default_texture_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "minihost/core/class_registry.h"
#include "minihost/core/remap_dir.h"
#include "minihost/mapping/mapping_chunks.h"
#include "tests/support/chunk_round_trip.h"

namespace minihost {
namespace {

// Hosted objects are released through their own DeleteThis, so the smart pointer must not call
// delete.
struct DeleteThisDeleter {
  void operator()(Animatable* object) const { object->DeleteThis(); }
};
using OutputPtr = std::unique_ptr<DefaultTextureOutput, DeleteThisDeleter>;

OutputPtr NewOutput() { return OutputPtr(new DefaultTextureOutput()); }

// Comparing bits tells -0 from +0 and lets a NaN equal itself, which == on floats does not.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Values whose bits a careless pass-through would change: signed zeros, a quiet NaN with a
// payload, infinities, a denormal, values outside [0, 1].
const float kAwkwardValues[] = {
    0.0f,
    -0.0f,
    std::bit_cast<float>(0x7FC12345u),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::denorm_min(),
    0.9999847f,
    -3.5f,
    1234.5f,
};

TEST(DefaultTextureOutput, DefaultsReturnEveryValueBitForBit) {
  auto output = NewOutput();
  EXPECT_EQ(output->Settings(), TextureOutputSettings{});
  for (float a : kAwkwardValues) {
    for (float b : kAwkwardValues) {
      // Working out 1 × c + 0 would not be enough here: -0 + 0 gives +0, so the identity settings
      // have to hand the value through untouched.
      RgbaColor c = output->FilterColor({a, b, a, b});
      EXPECT_EQ(Bits(c.r), Bits(a));
      EXPECT_EQ(Bits(c.g), Bits(b));
      EXPECT_EQ(Bits(c.b), Bits(a));
      EXPECT_EQ(Bits(c.a), Bits(b));
      EXPECT_EQ(Bits(output->FilterFloat(a)), Bits(a));
      Vector3 v = output->FilterVector({a, b, -a});
      EXPECT_EQ(Bits(v.x), Bits(a));
      EXPECT_EQ(Bits(v.y), Bits(b));
      EXPECT_EQ(Bits(v.z), Bits(-a));
    }
  }
}

TEST(DefaultTextureOutput, LevelOffsetInvertAndAmountFilterColoursAndMonoValues) {
  struct Case {
    TextureOutputSettings settings;
    float in;
    float expected;
  };
  // The settings are amount, level, offset and invert. The rows give 2 × 0.25 = 0.5, then 0.25 +
  // 0.25 = 0.5, then 1 - 0.25 = 0.75, then 0.5 × 0.5 = 0.25. The last one combines them: 2 × 0.2 +
  // 0.1 = 0.5, inverted 0.5, times 0.5 = 0.25. Invert therefore comes after level and offset but
  // before the amount.
  const Case cases[] = {
      {{1.0f, 2.0f, 0.0f, false}, 0.25f, 0.5f},
      {{1.0f, 1.0f, 0.25f, false}, 0.25f, 0.5f},
      {{1.0f, 1.0f, 0.0f, true}, 0.25f, 0.75f},
      {{0.5f, 1.0f, 0.0f, false}, 0.5f, 0.25f},
      // amount × (1 − (level × c + offset))
      {{0.5f, 2.0f, 0.1f, true}, 0.2f, 0.5f * (1.0f - (2.0f * 0.2f + 0.1f))},
  };
  for (const Case& k : cases) {
    auto output = NewOutput();
    output->SetSettings(k.settings);
    RgbaColor c = output->FilterColor({k.in, k.in, k.in, 0.75f});
    EXPECT_FLOAT_EQ(c.r, k.expected);
    EXPECT_FLOAT_EQ(c.g, k.expected);
    EXPECT_FLOAT_EQ(c.b, k.expected);
    EXPECT_EQ(c.a, 0.75f) << "alpha passes unchanged";
    EXPECT_FLOAT_EQ(output->FilterFloat(k.in), k.expected);
  }
}

TEST(DefaultTextureOutput, VectorsAreWeighedByTheAmountAndNegatedByInvert) {
  auto output = NewOutput();
  output->SetOutputAmount(2.0f);
  output->SetRgbLevel(5.0f);  // colour settings leave vectors alone
  output->SetRgbOffset(1.0f);
  EXPECT_EQ(output->FilterVector({0.01f, -0.02f, 0.0f}), (Vector3{0.02f, -0.04f, 0.0f}));
  output->SetInvert(true);
  // For vectors invert flips the sign instead of taking 1 - c, so 0.01 × 2 becomes -0.02.
  EXPECT_EQ(output->FilterVector({0.01f, -0.02f, 0.0f}), (Vector3{-0.02f, 0.04f, -0.0f}));
}

TEST(DefaultTextureOutput, SetOutputLevelSetsTheAmountAndResetRestoresTheIdentity) {
  auto output = NewOutput();
  output->SetOutputLevel(0, 0.5f);
  EXPECT_EQ(output->Settings().outputAmount, 0.5f);
  // The level set above acts as the amount: 0.5 × 0.5 = 0.25.
  EXPECT_EQ(output->FilterFloat(0.5f), 0.25f);
  output->SetSettings({3, 2, 1, true});
  output->Reset();
  EXPECT_EQ(output->Settings(), TextureOutputSettings{});
  // A NaN that keeps its payload shows that Reset brings back the exact pass-through and not just
  // equal settings.
  const float nan = std::bit_cast<float>(0x7FC12345u);
  EXPECT_EQ(Bits(output->FilterFloat(nan)), Bits(nan));
}

TEST(DefaultTextureOutput, EntriesOfTheHost) {
  auto output = NewOutput();
  EXPECT_EQ(output->ClassID(), kDefaultTextureOutputClassId);
  EXPECT_EQ(output->SuperClassID(), kTextureOutputSuperClassId);
  Interval valid(-5, 5);
  output->Update(0, valid);
  // The settings do not vary with time, so Update has no reason to narrow the caller's interval.
  EXPECT_EQ(valid, Interval(-5, 5));
  EXPECT_EQ(output->Validity(100), Interval::Forever());
}

TEST(DefaultTextureOutput, CloneAndStorageKeepTheSettings) {
  auto output = NewOutput();
  const TextureOutputSettings settings{0.75f, 1.5f, -0.25f, true};
  output->SetSettings(settings);
  output->SetName("levels");

  CloneRemapDir remap;
  OutputPtr copy(dynamic_cast<DefaultTextureOutput*>(output->Clone(remap)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Settings(), settings);
  EXPECT_EQ(copy->GetName(), "levels");
  // Equal settings alone would not show that the copy also filters like its source.
  EXPECT_EQ(copy->FilterFloat(0.5f), output->FilterFloat(0.5f));

  auto loaded = NewOutput();
  ASSERT_EQ(testing_support::LoadChunks(*loaded, testing_support::SaveChunks(*output)), kIoOk);
  EXPECT_EQ(loaded->Settings(), settings);
  EXPECT_EQ(loaded->GetName(), "levels");
  EXPECT_EQ(loaded->FilterFloat(0.5f), output->FilterFloat(0.5f));

  // A settings chunk cut short fails the load and keeps the identity.
  const float partial[2] = {2.0f, 2.0f};
  auto damaged = NewOutput();
  EXPECT_NE(testing_support::LoadChunks(*damaged, testing_support::ChunkWriter()
                                                      .Begin(kTextureOutputSettingsChunk)
                                                      .Raw(partial, sizeof partial)
                                                      .End()
                                                      .Finish()),
            kIoOk);
  EXPECT_EQ(damaged->Settings(), TextureOutputSettings{});
}

TEST(DefaultTextureOutput, ScenesAndTheFactoryMakeIt) {
  ASSERT_NE(FindClass(kDefaultTextureOutputClassId, kTextureOutputSuperClassId), nullptr);
  Animatable* made = CreateInstance(kDefaultTextureOutputClassId, kTextureOutputSuperClassId, 1);
  ASSERT_NE(dynamic_cast<DefaultTextureOutput*>(made), nullptr);
  made->DeleteThis();
  // The factory hands out a base pointer that the caller must release.
  TextureOutput* fresh = GetNewDefaultTextureOutput();
  auto* output = dynamic_cast<DefaultTextureOutput*>(fresh);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->Settings(), TextureOutputSettings{});
  fresh->DeleteThis();
}

}  // namespace
}  // namespace minihost

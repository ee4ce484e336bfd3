/*
 * Drives the default UV generator through its public calls and checks the map coordinates,
 * footprints, matrices and derivatives it produces, then how its settings come through reset,
 * clone, save and load. Lookups run against a sampler that logs its arguments and answers values
 * built from them, so a test can compare both what the generator passed on and what it handed
 * back. Generators are made afresh inside the tests and end through DeleteThis. Results are
 * compared exactly where the arithmetic has to be repeatable to the last bit, and within a
 * tolerance where rotation or a difference quotient brings in rounding.
 */
#include "minihost/mapping/default_uvgen.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "minihost/core/class_registry.h"
#include "minihost/core/remap_dir.h"
#include "minihost/mapping/mapping_chunks.h"
#include "minihost/mapping/matrix_ops.h"
#include "tests/support/chunk_round_trip.h"

namespace minihost {
namespace {

// These objects are ended by DeleteThis rather than by a plain delete, so the smart pointer needs
// its own deleter. It also frees the object when a failed ASSERT leaves the test early.
struct DeleteThisDeleter {
  void operator()(Animatable* object) const { object->DeleteThis(); }
};
using GeneratorPtr = std::unique_ptr<DefaultUVGen, DeleteThisDeleter>;

GeneratorPtr NewGenerator() { return GeneratorPtr(new DefaultUVGen()); }

// A sampler that records how it was called and answers values that encode its arguments, so
// that a test sees exactly what the generator passed on.
class RecordingSampler final : public MapSamplerInterface {
 public:
  // One logged lookup. The two flags together tell which of the four sampling methods ran; du and
  // dv are logged as 0 for the unfiltered ones, which receive no footprint.
  struct Call {
    bool filtered;
    bool mono;
    float u, v, du, dv;
  };

  // Red and green carry the coordinates back, so a lookup at (0.125, 0.75) has to come out as
  // {0.125, 0.75, 0, 1} if the generator leaves the answer alone.
  RgbaColor ColorAt(ShadingContext&, float u, float v) override {
    calls.push_back({false, false, u, v, 0, 0});
    return {u, v, 0.0f, 1.0f};
  }
  // Blue and alpha carry the footprint here, which makes a filtered answer differ from an
  // unfiltered one at the same point.
  RgbaColor FilteredColorAt(ShadingContext&, float u, float v, float du, float dv) override {
    calls.push_back({true, false, u, v, du, dv});
    return {u, v, du, dv};
  }
  void Notice(int32_t, int32_t) override {}
  // The mono answer is a plane over u and v: with slopes 2 and -1 the point (0.25, 0.5) gives 0.5
  // - 0.5 = 0. A plane has the same slope everywhere, so a difference quotient over it yields the
  // two slopes whatever step is taken.
  float MonoAt(ShadingContext&, float u, float v) override {
    calls.push_back({false, true, u, v, 0, 0});
    return monoSlopeU * u + monoSlopeV * v;
  }
  float FilteredMonoAt(ShadingContext&, float u, float v, float du, float dv) override {
    calls.push_back({true, true, u, v, du, dv});
    return monoSlopeU * u + monoSlopeV * v;
  }

  // With both slopes left at zero, mono lookups answer 0 at every finite point.
  float monoSlopeU = 0.0f;
  float monoSlopeV = 0.0f;
  // Kept in the order of the calls; tests index it by the order in which they made their lookups.
  std::vector<Call> calls;
};

// Leaves the footprint at zero unless a test asks for one; the other fields keep the values a
// fresh context has.
ShadingContext ContextAt(float u, float v, float du = 0.0f, float dv = 0.0f) {
  ShadingContext sc;
  sc.uvw = {u, v, 0.0f};
  sc.duvw = {du, dv, 0.0f};
  return sc;
}

// Compares representations, not values: 0.0 and -0.0 are equal under == but differ here.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Default settings must act as a true identity. Turning about the tile's centre by an angle of
// zero would not do: 1e-30 - 0.5 + 0.5 gives 0 in float, so the small values would be lost.
TEST(DefaultUVGen, DefaultsLeaveCoordinatesExactlyAsTheyCome) {
  auto generator = NewGenerator();
  EXPECT_EQ(generator->Settings(), UVGenSettings{});
  // Covers values that rounding would damage (1e-30, 0.3333333) and values outside the unit tile
  // (-0.25, 17.125), which have to come through without being wrapped into it.
  const float values[] = {0.0f,    0.5f / 720.0f, 0.3333333f, 0.999999f, 1.0f,
                          -0.25f,  -1.0f,         17.125f,    1e-30f,    123456.78f,
                          1e30f};
  for (float u : values) {
    for (float v : values) {
      // -7 is not among the inputs, so an output that is never written fails the comparison.
      float mu = -7.0f, mv = -7.0f;
      generator->MapCoordinates(u, v, mu, mv);
      EXPECT_TRUE(SameBits(mu, u) && SameBits(mv, v)) << u << ", " << v;
    }
  }
}

// A last argument of 0 selects the unfiltered methods even though the context has a footprint. The
// colour is returned as the sampler answered it, and the mono value is 0 because the slopes were
// left at zero.
TEST(DefaultUVGen, PlainLookupsPassTheShadingContextsCoordinates) {
  auto generator = NewGenerator();
  RecordingSampler sampler;
  ShadingContext sc = ContextAt(0.125f, 0.75f, 0.01f, 0.02f);
  RgbaColor c = generator->LookupColor(sc, &sampler, 0);
  float m = generator->LookupMono(sc, &sampler, 0);
  ASSERT_EQ(sampler.calls.size(), 2u);
  EXPECT_FALSE(sampler.calls[0].filtered);
  EXPECT_FALSE(sampler.calls[0].mono);
  EXPECT_EQ(c, (RgbaColor{0.125f, 0.75f, 0.0f, 1.0f}));
  EXPECT_FALSE(sampler.calls[1].filtered);
  EXPECT_TRUE(sampler.calls[1].mono);
  EXPECT_EQ(sampler.calls[1].u, 0.125f);
  EXPECT_EQ(sampler.calls[1].v, 0.75f);
  EXPECT_EQ(m, 0.0f);
}

TEST(DefaultUVGen, FilteredLookupsAverageOverThePixelFootprintScaledByTilingAndBlur) {
  struct Case {
    float uTiling, vTiling, blur;
    float du, dv;  // footprint of the shading context
  };
  // In the third row the sizes are |0.01 * -2| * 0.5 = 0.01 and |-0.02 * 1| * 0.5 = 0.01, while
  // the position keeps its sign: u becomes 0.25 * -2 = -0.5.
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 0.01f, 0.02f},
      {2.0f, 3.0f, 1.0f, 0.01f, 0.02f},
      {-2.0f, 1.0f, 0.5f, 0.01f, -0.02f},  // footprints are sizes: never negative
      {1.0f, 1.0f, 0.1f, 1.0f / 720, 1.0f / 486},
  };
  for (const Case& k : cases) {
    auto generator = NewGenerator();
    generator->SetTiling(k.uTiling, k.vTiling);
    generator->SetBlur(k.blur);
    RecordingSampler sampler;
    ShadingContext sc = ContextAt(0.25f, 0.5f, k.du, k.dv);
    generator->LookupColor(sc, &sampler, 1);
    generator->LookupMono(sc, &sampler, 1);
    ASSERT_EQ(sampler.calls.size(), 2u);
    // Colour and mono lookups must agree on position and footprint, so both calls are held to the
    // same expectations.
    for (const auto& call : sampler.calls) {
      EXPECT_TRUE(call.filtered);
      EXPECT_FLOAT_EQ(call.u, 0.25f * k.uTiling);
      EXPECT_FLOAT_EQ(call.v, 0.5f * k.vTiling);
      EXPECT_FLOAT_EQ(call.du, std::fabs(k.du * k.uTiling) * k.blur);
      EXPECT_FLOAT_EQ(call.dv, std::fabs(k.dv * k.vTiling) * k.blur);
    }
  }
}

// The footprint is the pixel's times |tiling|, then times the blur, bit for bit, however the
// settings were last set: in one go, by the tiling and blur setters, or by the float parameter
// after them (the generator keeps the two scales as one product where that is exact).
TEST(DefaultUVGen, FootprintIsTheTwoProductsBitForBitWhicheverSetterRanLast) {
  // Values such as 0.7, 1.3, 0.1 and 3.7 have no exact binary form, so (f * tiling) * blur and f *
  // (tiling * blur) can differ in the last bit. Tilings of 1 and -1 are the cases where merging
  // the two scales loses nothing.
  const float tilings[] = {1.0f, -1.0f, 3.0f, 0.7f, -1.3f};
  const float blurs[] = {1.0f, 0.1f, 3.7f};
  const float footprints[] = {1.0f / 3, 1.0f / 719, -1.0f / 1079, 1e-30f, 5.5f};
  // The ways to reach the same settings. The two orders of tiling and blur are separate cases
  // because each setter has to bring up to date whatever is derived from both values.
  enum class Setter { kSettings, kTilingThenBlur, kBlurThenTiling, kFloatParameter };
  for (Setter setter : {Setter::kSettings, Setter::kTilingThenBlur, Setter::kBlurThenTiling,
                        Setter::kFloatParameter}) {
    for (float uTiling : tilings) {
      for (float vTiling : tilings) {
        for (float blur : blurs) {
          auto generator = NewGenerator();
          // Settings that the ones under test replace, so that a setter that leaves the
          // generator's own copy stale shows.
          generator->SetSettings({0.0f, 0.0f, 2.0f, 2.0f, 0.0f, 0.5f});
          switch (setter) {
            case Setter::kSettings:
              generator->SetSettings({0.0f, 0.0f, uTiling, vTiling, 0.0f, blur});
              break;
            case Setter::kTilingThenBlur:
              generator->SetTiling(uTiling, vTiling);
              generator->SetBlur(blur);
              break;
            case Setter::kBlurThenTiling:
              generator->SetBlur(blur);
              generator->SetTiling(uTiling, vTiling);
              break;
            case Setter::kFloatParameter:
              generator->SetTiling(uTiling, vTiling);
              // The float parameter is the blur, so this path must leave the same state as
              // SetBlur.
              generator->SetFloatParameter(blur, 0);
              break;
          }
          for (float f : footprints) {
            // The v footprint differs from u in both size and sign, 5.5 against -4.125 for
            // example, so swapped axes or a forgotten absolute value show up.
            ShadingContext sc = ContextAt(0.25f, 0.5f, f, -f * 0.75f);
            float du = 0.0f, dv = 0.0f;
            generator->Footprint(sc, du, dv);
            // C++ multiplies from left to right, so the tiling product is rounded before the blur
            // is applied. Regrouping these factors would change the last bit that the test is
            // about.
            const float expectedU = std::fabs(sc.duvw.x) * std::fabs(uTiling) * blur;
            const float expectedV = std::fabs(sc.duvw.y) * std::fabs(vTiling) * blur;
            // Comparing the bit patterns as integers admits no rounding difference at all, and
            // ASSERT stops at the first mismatch rather than reporting a long run of them.
            ASSERT_EQ(std::bit_cast<uint32_t>(du), std::bit_cast<uint32_t>(expectedU))
                << static_cast<int>(setter) << " " << uTiling << " " << blur << " " << f;
            ASSERT_EQ(std::bit_cast<uint32_t>(dv), std::bit_cast<uint32_t>(expectedV))
                << static_cast<int>(setter) << " " << vTiling << " " << blur << " " << f;
          }
        }
      }
    }
  }
}

TEST(DefaultUVGen, OffsetTilingAndRotationMoveTheLookup) {
  auto generator = NewGenerator();
  generator->SetOffset(0.25f, -0.5f);
  generator->SetTiling(2.0f, 3.0f);
  float mu, mv;
  // Tiling comes before the offset: u is 0.5 * 2 + 0.25 = 1.25 and v is 0.25 * 3 - 0.5 = 0.25.
  // Adding the offset first would give u = 1.5.
  generator->MapCoordinates(0.5f, 0.25f, mu, mv);
  EXPECT_FLOAT_EQ(mu, 0.5f * 2.0f + 0.25f);
  EXPECT_FLOAT_EQ(mv, 0.25f * 3.0f - 0.5f);

  // A quarter turn counter-clockwise: the point right of the tile's centre shows what lay
  // below it.
  auto turned = NewGenerator();
  turned->SetWAngle(static_cast<float>(std::numbers::pi / 2));
  // The turn is about (0.5, 0.5). The point lies (0.25, 0) from that centre, which becomes (0,
  // -0.25), hence (0.5, 0.25). The cosine of a float near pi / 2 is not exactly zero, so a
  // tolerance is needed.
  turned->MapCoordinates(0.75f, 0.5f, mu, mv);
  EXPECT_NEAR(mu, 0.5f, 1e-6);
  EXPECT_NEAR(mv, 0.25f, 1e-6);
  // The centre itself must stay where it is; a turn about the origin would move it.
  turned->MapCoordinates(0.5f, 0.5f, mu, mv);
  EXPECT_NEAR(mu, 0.5f, 1e-6);
  EXPECT_NEAR(mv, 0.5f, 1e-6);
}

TEST(DefaultUVGen, TransformMatchesTheMappingOfItsLookups) {
  auto generator = NewGenerator();
  // Offset, tiling and angle are all away from their neutral values, so a matrix that combines
  // them in a different order than MapCoordinates does not match.
  generator->SetSettings({0.1f, -0.3f, 2.0f, 0.5f, 0.7f, 1.0f});
  AffineTransform m;
  generator->Transform(m);
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, 0.8f, 0}, {-2.5f, 4.0f, 0}};
  for (const Vector3& p : points) {
    float mu, mv;
    generator->MapCoordinates(p.x, p.y, mu, mv);
    Vector3 q = TransformPoint(m, p);
    EXPECT_NEAR(q.x, mu, 1e-5) << p.x << ", " << p.y;
    EXPECT_NEAR(q.y, mv, 1e-5) << p.x << ", " << p.y;
  }
  // What the matrix held before comes first: a translation applied before the generator's.
  AffineTransform shifted = TranslationMatrix(1.0f, 0.0f);
  generator->Transform(shifted);
  float mu, mv;
  generator->MapCoordinates(1.0f, 0.0f, mu, mv);
  Vector3 q = TransformPoint(shifted, {0, 0, 0});
  EXPECT_NEAR(q.x, mu, 1e-5);
  EXPECT_NEAR(q.y, mv, 1e-5);
}

TEST(DefaultUVGen, DerivativeIsTheChangeOfTheMonoValueAlongUAndV) {
  // The same slopes are expected with and without filtering; only the sampling method used may
  // differ.
  for (int filter : {0, 1}) {
    auto generator = NewGenerator();
    RecordingSampler sampler;
    sampler.monoSlopeU = 2.0f;
    sampler.monoSlopeV = -1.0f;
    ShadingContext sc = ContextAt(0.25f, 0.5f, 1.0f / 64, 1.0f / 32);
    Vector3 d = generator->LookupDerivative(sc, &sampler, filter);
    EXPECT_NEAR(d.x, 2.0f, 1e-4) << filter;
    EXPECT_NEAR(d.y, -1.0f, 1e-4) << filter;
    // The derivative runs along u and v only, so the third component is exactly zero.
    EXPECT_EQ(d.z, 0.0f);
    // No probe may ask for a colour, and each must follow the filter argument of the lookup.
    for (const auto& call : sampler.calls) {
      EXPECT_TRUE(call.mono);
      EXPECT_EQ(call.filtered, filter != 0);
    }
  }
  // Without a footprint in the shading context the step falls back to a small one.
  auto generator = NewGenerator();
  RecordingSampler sampler;
  sampler.monoSlopeU = 3.0f;
  // This context has du = dv = 0, which could not serve as the divisor of a difference quotient.
  ShadingContext sc = ContextAt(0.5f, 0.5f);
  Vector3 d = generator->LookupDerivative(sc, &sampler, 0);
  EXPECT_NEAR(d.x, 3.0f, 1e-3);
  // The v slope is 0 here, so dividing by a zero step would be 0 / 0, which is not a number; a
  // finite result rules that out.
  EXPECT_TRUE(std::isfinite(d.y));
}

TEST(DefaultUVGen, SurfaceVectorsComeFromTheShadingContext) {
  auto generator = NewGenerator();
  ShadingContext sc;
  // Neither orthogonality nor unit length is imposed: surfaceV has a length of about 0.707 and
  // must come back unscaled.
  sc.surfaceU = {0.0f, 0.0f, 1.0f};
  sc.surfaceV = {0.5f, 0.5f, 0.0f};
  Vector3 u, v;
  generator->SurfaceVectors(sc, u, v);
  EXPECT_EQ(u, sc.surfaceU);
  EXPECT_EQ(v, sc.surfaceV);
}

TEST(DefaultUVGen, EntriesOfTheHost) {
  auto generator = NewGenerator();
  EXPECT_EQ(generator->ClassID(), kDefaultUVGenClassId);
  EXPECT_EQ(generator->SuperClassID(), kUVGenSuperClassId);
  EXPECT_EQ(generator->Requirements(0), kRequiresUvw);
  EXPECT_EQ(generator->GeneratorTilingFlags(), kGeneratorTileU | kGeneratorTileV);
  EXPECT_EQ(generator->SymmetryFlags(0), kGeneratorTileU | kGeneratorTileV);

  generator->SetFloatParameter(0.1f, 0);
  EXPECT_EQ(generator->Blur(), 0.1f);
  generator->Initialize(3);
  EXPECT_EQ(generator->SlotType(), 3);

  // Constant settings hold forever: the caller's interval is left as it was.
  Interval valid(10, 20);
  generator->Update(15, valid);
  EXPECT_EQ(valid, Interval(10, 20));
  // The first interval shows that Update does not widen what it is given, this one that it does
  // not narrow it to the time asked for.
  Interval forever = Interval::Forever();
  generator->Update(15, forever);
  EXPECT_EQ(forever, Interval::Forever());
  EXPECT_EQ(generator->Validity(0), Interval::Forever());

  // Changes all the settings first, so that Reset has something to undo; the slot type set by
  // Initialize goes back to 0 as well.
  generator->SetSettings({1, 2, 3, 4, 5, 6});
  generator->Reset();
  EXPECT_EQ(generator->Settings(), UVGenSettings{});
  EXPECT_EQ(generator->SlotType(), 0);
}

TEST(DefaultUVGen, CloneCopiesTheSettingsIntoAnObjectOfItsOwn) {
  auto generator = NewGenerator();
  const UVGenSettings settings{0.5f, 0.25f, 2.0f, 4.0f, 0.3f, 0.1f};
  generator->SetSettings(settings);
  generator->SetName("coords");
  generator->Initialize(2);
  CloneRemapDir remap;
  // The clone belongs to the caller, and a result of another type becomes null and fails the next
  // check.
  GeneratorPtr copy(dynamic_cast<DefaultUVGen*>(generator->Clone(remap)));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), generator.get());
  EXPECT_EQ(copy->Settings(), settings);
  EXPECT_EQ(copy->SlotType(), 2);
  EXPECT_EQ(copy->GetName(), "coords");
  // The copy turns like the source (the rotation is worked out for it as well).
  float su, sv, cu, cv;
  // Both objects run the same arithmetic on equal settings, so the results can be compared
  // exactly. The angle of 0.3 makes the rotation take part.
  generator->MapCoordinates(0.9f, 0.1f, su, sv);
  copy->MapCoordinates(0.9f, 0.1f, cu, cv);
  EXPECT_EQ(su, cu);
  EXPECT_EQ(sv, cv);
  // A change to the source must not reach the copy, which shows that the two share no settings.
  generator->SetBlur(3.0f);
  EXPECT_EQ(copy->Blur(), 0.1f);
}

TEST(DefaultUVGen, SaveAndLoadKeepTheSettingsAndTheName) {
  auto generator = NewGenerator();
  const UVGenSettings settings{-0.5f, 0.125f, 3.0f, -2.0f, 1.25f, 0.1f};
  generator->SetSettings(settings);
  generator->SetName("tiled");
  generator->Initialize(5);
  auto loaded = NewGenerator();
  ASSERT_EQ(testing_support::LoadChunks(*loaded, testing_support::SaveChunks(*generator)),
            kIoOk);
  EXPECT_EQ(loaded->Settings(), settings);
  EXPECT_EQ(loaded->SlotType(), 5);
  EXPECT_EQ(loaded->GetName(), "tiled");
  float a, b, c, d;
  // Equal settings alone would not show that the rotation was worked out again after the load.
  // With an angle of 1.25, a stale one would move the point.
  generator->MapCoordinates(0.2f, 0.7f, a, b);
  loaded->MapCoordinates(0.2f, 0.7f, c, d);
  EXPECT_EQ(a, c);
  EXPECT_EQ(b, d);
}

TEST(DefaultUVGen, ASettingsChunkCutShortFailsTheLoadAndKeepsTheSettings) {
  const float partial[3] = {5.0f, 6.0f, 7.0f};  // three of the seven values
  testing_support::Bytes bytes = testing_support::ChunkWriter()
                                     .Begin(kUVGenSettingsChunk)
                                     .Raw(partial, sizeof partial)
                                     .End()
                                     .Finish();
  auto loaded = NewGenerator();
  EXPECT_NE(testing_support::LoadChunks(*loaded, bytes), kIoOk);
  // The failed load must leave no trace: had values been stored as they were read, the first
  // setting would now be 5.
  EXPECT_EQ(loaded->Settings(), UVGenSettings{});
}

// The test registers nothing itself, so the class has to be in the registry already, under the
// pair of class id and superclass id.
TEST(DefaultUVGen, ScenesRecreateItThroughItsRegisteredClass) {
  const RegisteredClass* registered = FindClass(kDefaultUVGenClassId, kUVGenSuperClassId);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->superClassId, kUVGenSuperClassId);
  Animatable* made = CreateInstance(kDefaultUVGenClassId, kUVGenSuperClassId, 1);
  ASSERT_NE(dynamic_cast<DefaultUVGen*>(made), nullptr);
  made->DeleteThis();
}

// The factory hands out the base type; the caller owns the object and ends it with DeleteThis.
TEST(DefaultUVGen, TheFactoryMakesADefaultGenerator) {
  UVGen* made = GetNewDefaultUVGen();
  auto* generator = dynamic_cast<DefaultUVGen*>(made);
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->Settings(), UVGenSettings{});
  made->DeleteThis();
}

}  // namespace
}  // namespace minihost

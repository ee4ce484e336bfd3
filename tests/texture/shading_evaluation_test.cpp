// The evaluations the renderer calls: colour, mono and normal perturbation.
#include <gtest/gtest.h>

#include <string>

#include "minihost/mapping/default_texture_output.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/scripted_generator.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

// Exercises the three evaluations a renderer asks of a texture and pins down what each returns
// with an image, without one, and with its generator or output stage missing. The tests share one
// fixture, whose context carries the coordinates, the maps switch and the identifier that the
// evaluations read or write. Several tests swap in a generator that records the sampler and filter
// flag it is handed. Expected values come from reading the same sampler directly and passing the
// result through the texture's own output stage, so these tests check the routing. The scale is a
// power of two, so multiplying a small whole number by it is exact.
constexpr float kScale = 1.0f / 65536.0f;

class ShadingEvaluationTest : public ::testing::Test {
 protected:
  // Writes the image but does not name it to the texture, so a test that does not load it works on
  // a texture without a bitmap.
  void SetUp() override {
    texture = NewTexture();
    file = WriteCoordinateImage(dir, "image.tif", 64, 32, 500);
  }
  // Loads the image and puts a scripted generator in place of the default one.
  ScriptedGenerator* LoadWithScriptedGenerator() {
    texture->SetMapName(file.c_str());
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
    auto* generator = new ScriptedGenerator();
    texture->ReplaceReference(kGeneratorRef, generator, true);
    return generator;
  }

  // Members are destroyed in reverse order, so the texture goes before the directory that holds
  // its image.
  testing_support::TempDir dir;
  std::string file;
  TexturePtr texture;
  ShadingContext sc;
};

TEST_F(ShadingEvaluationTest, WithoutABitmap) {
  // With maps off the colour is opaque black (alpha 1), while a missing image gives transparent
  // black (alpha 0). Mono and perturbation are zero in both cases.
  sc.mapsEnabled = 0;
  EXPECT_EQ(texture->EvaluateColor(sc), (RgbaColor{0, 0, 0, 1}));
  EXPECT_EQ(texture->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));
  sc.mapsEnabled = 1;
  EXPECT_EQ(texture->EvaluateColor(sc), (RgbaColor{0, 0, 0, 0}));
  EXPECT_EQ(texture->EvaluateColor(sc), kNoImageColor);
  EXPECT_EQ(texture->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));
}

TEST_F(ShadingEvaluationTest, MapsSwitchedOffLookNothingUp) {
  ScriptedGenerator* generator = LoadWithScriptedGenerator();
  sc.mapsEnabled = 0;
  EXPECT_EQ(texture->EvaluateColor(sc), (RgbaColor{0, 0, 0, 1}));
  // An empty list shows that the colour evaluation returned before it reached the generator.
  EXPECT_TRUE(generator->samplers.empty());
  // Mono and perturbation do not test the flag.
  texture->EvaluateMono(sc);
  texture->EvaluateNormalPerturbation(sc);
  // One entry from the mono evaluation and one from the perturbation; the colour evaluation added
  // none.
  EXPECT_EQ(generator->samplers.size(), 2u);
}

TEST_F(ShadingEvaluationTest, IdentifierIsCopiedUnlessZero) {
  sc.identifier = 5;
  texture->EvaluateColor(sc);
  texture->EvaluateMono(sc);
  texture->EvaluateNormalPerturbation(sc);
  EXPECT_EQ(sc.identifier, 5u);
  texture->SetIdentifier(77);
  using Evaluation = void (*)(VideoFieldMap&, ShadingContext&);
  const Evaluation evaluations[] = {
      [](VideoFieldMap& t, ShadingContext& s) { t.EvaluateColor(s); },
      [](VideoFieldMap& t, ShadingContext& s) { t.EvaluateMono(s); },
      [](VideoFieldMap& t, ShadingContext& s) { t.EvaluateNormalPerturbation(s); },
  };
  for (Evaluation evaluate : evaluations) {
    for (int32_t enabled : {0, 1}) {
      // Put back before each of the six runs, or the 77 left by the run before would hide a
      // missing copy. No image is loaded here, so the copy must not depend on having one or on the
      // maps switch.
      sc.identifier = 5;
      sc.mapsEnabled = enabled;
      evaluate(*texture, sc);
      EXPECT_EQ(sc.identifier, 77u);
    }
  }
}

TEST_F(ShadingEvaluationTest, FilterFlagAndSamplers) {
  ScriptedGenerator* generator = LoadWithScriptedGenerator();
  struct FilterCase {
    int32_t mode;
    int flag;
  };
  // Pyramidal and summed-area filtering both hand the generator 1: the flag says whether to
  // filter, not how.
  for (FilterCase c : {FilterCase{kFilterPyramidal, 1}, FilterCase{kFilterSummedArea, 1},
                       FilterCase{kFilterNone, 0}}) {
    texture->SetFilterMode(c.mode);
    // The generator appends on each call, so the lists are emptied to hold just this mode's five
    // calls.
    generator->samplers.clear();
    generator->filters.clear();
    texture->SetMonoOutput(0);
    texture->EvaluateColor(sc);
    texture->EvaluateMono(sc);
    texture->EvaluateNormalPerturbation(sc);
    texture->SetMonoOutput(1);
    texture->EvaluateMono(sc);
    texture->EvaluateNormalPerturbation(sc);
    MapSamplerInterface* colorSampler = &TextureProbe::ColorSampler(*texture);
    MapSamplerInterface* alphaSampler = &TextureProbe::AlphaSampler(*texture);
    // In call order: colour, mono and perturbation with mono output off use the colour sampler,
    // then mono and perturbation with it on use the alpha sampler.
    const std::vector<MapSamplerInterface*> expected = {colorSampler, colorSampler, colorSampler,
                                                        alphaSampler, alphaSampler};
    EXPECT_EQ(generator->samplers, expected) << c.mode;
    EXPECT_EQ(generator->filters, std::vector<int>(5, c.flag)) << c.mode;
  }
}

TEST_F(ShadingEvaluationTest, ColorAndMonoComeThroughTheOutputStage) {
  LoadWithScriptedGenerator();
  texture->SetFilterMode(kFilterNone);
  // Set before the direct reads and the evaluations, so both run under the same value of this
  // global.
  CurrentFieldParity = 0;
  sc.uvw = Vector3{0.5f, 0.5f, 0.0f};
  const RgbaColor sampled = TextureProbe::ColorSampler(*texture).ColorAt(sc, 0.5f, 0.5f);
  // The output stage still has its default settings, which leave the sampled colour unchanged.
  EXPECT_EQ(texture->EvaluateColor(sc), sampled);
  EXPECT_EQ(sampled.b, 500 * kScale);

  auto* output = dynamic_cast<minihost::DefaultTextureOutput*>(texture->GetOutputStage());
  ASSERT_NE(output, nullptr);
  output->SetRgbLevel(0.5f);
  // The expected value comes from the stage itself, so this proves that the colour passes through
  // it, not that its arithmetic is right.
  EXPECT_EQ(texture->EvaluateColor(sc), output->FilterColor(sampled));
  const float mono = TextureProbe::ColorSampler(*texture).MonoAt(sc, 0.5f, 0.5f);
  EXPECT_EQ(texture->EvaluateMono(sc), output->FilterFloat(mono));
  texture->SetMonoOutput(1);
  EXPECT_EQ(texture->EvaluateMono(sc),
            output->FilterFloat(TextureProbe::AlphaSampler(*texture).MonoAt(sc, 0.5f, 0.5f)));
}

TEST_F(ShadingEvaluationTest, NormalPerturbationVector) {
  ScriptedGenerator* generator = LoadWithScriptedGenerator();
  generator->surfaceU = Vector3{1, 0, 0};
  generator->surfaceV = Vector3{0, 1, 0};
  generator->derivative = Vector3{2, -1, 123};
  // x is 2 × 0.01 × 1 and y is -1 × 0.01 × 1. The derivative's third component, 123, must leave no
  // trace.
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0.02f, -0.01f, 0.0f}));
  // A single call supplies both surface vectors.
  EXPECT_EQ(generator->surfaceVectorCalls, 1);
  // Both surface vectors weigh in.
  generator->surfaceU = Vector3{0, 0, 2};
  generator->surfaceV = Vector3{4, 0, 0};
  const float a = 2.0f * 0.01f;
  const float b = -1.0f * 0.01f;
  // The v vector (4, 0, 0) scaled by b gives x = -0.04, and the u vector (0, 0, 2) scaled by a
  // gives z = 0.04.
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{b * 4.0f, 0.0f, a * 2.0f}));
  auto* output = dynamic_cast<minihost::DefaultTextureOutput*>(texture->GetOutputStage());
  output->SetInvert(true);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc),
            output->FilterVector(Vector3{b * 4.0f, 0.0f, a * 2.0f}));
}

// Each step of the perturbation rounds to float: a = d.x × 0.01, b = d.y × 0.01, then
// a × u.x + b × v.x with both products rounded before the sum. A fused multiply-add, or x87
// registers keeping extra precision, give 0.0682749972 here instead of 0.0682750046.
TEST_F(ShadingEvaluationTest, NormalPerturbationRoundsEachStepToFloat) {
  ScriptedGenerator* generator = LoadWithScriptedGenerator();
  generator->derivative = Vector3{-8.97065544f, -8.12897015f, 0.0f};
  generator->surfaceU = Vector3{-0.118380323f, 0.0f, 0.0f};
  generator->surfaceV = Vector3{-0.709259689f, 0.0f, 0.0f};
  const Vector3 p = texture->EvaluateNormalPerturbation(sc);
  // About 0.0106195 + 0.0576555. The comparison must stay exact, since the two results named above
  // are neighbouring floats.
  EXPECT_EQ(p.x, 0.0682750046f);
}

TEST_F(ShadingEvaluationTest, DefaultGeneratorReadsTheSamplerAtTheContextsCoordinates) {
  texture->SetMapName(file.c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  texture->SetFilterMode(kFilterNone);
  for (float u : {0.1f, 0.6f}) {
    // u and v differ in each of the four pairs, so swapped coordinates would read another place.
    for (float v : {0.2f, 0.9f}) {
      sc.uvw = Vector3{u, v, 0.0f};
      EXPECT_EQ(texture->EvaluateColor(sc), TextureProbe::ColorSampler(*texture).ColorAt(sc, u, v));
    }
  }
}

TEST_F(ShadingEvaluationTest, MissingOutputStageGivesNoImageValues) {
  ScriptedGenerator* generator = LoadWithScriptedGenerator();
  texture->ReplaceReference(kOutputStageRef, nullptr, true);
  EXPECT_EQ(texture->EvaluateColor(sc), kNoImageColor);
  EXPECT_EQ(texture->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));
  // The generator is present and an image is loaded, yet nothing was looked up: a missing output
  // stage ends the evaluation first.
  EXPECT_TRUE(generator->samplers.empty());
}

TEST_F(ShadingEvaluationTest, MissingGeneratorGivesNoImageValues) {
  texture->SetMapName(file.c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  texture->ReplaceReference(kGeneratorRef, nullptr, true);
  sc.mapsEnabled = 1;
  EXPECT_EQ(texture->EvaluateColor(sc), kNoImageColor);
  EXPECT_EQ(texture->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(texture->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));
  // The maps switch outranks the missing generator, so the colour is opaque black again.
  sc.mapsEnabled = 0;
  EXPECT_EQ(texture->EvaluateColor(sc), (RgbaColor{0, 0, 0, 1}));
}

}  // namespace
}  // namespace texture_tests

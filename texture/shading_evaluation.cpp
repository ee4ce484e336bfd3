// What the renderer asks of the texture at a shaded point: colour, mono value and normal
// perturbation, read through the field samplers by the coordinate generator.
#include "module/module.h"
#include "texture/Kestrum.h"

namespace {

// Colour of a point whose material has its maps switched off: opaque black.
constexpr RgbaColor kMapsOffColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kNoImageMono = 0.0f;
constexpr Vector3 kNoPerturbation{0.0f, 0.0f, 0.0f};
// Scales the mono value's change along the surface into a normal perturbation.
constexpr float kPerturbationScale = 0.01f;

}  // namespace

// The evaluations run once per shaded sample and are not put behind the boundary helper (its
// try block costs a sixth of a field's render time): the texture's own part of them allocates
// nothing and calls nothing that can fail, and the one call a lookup makes that can, the host's
// filtered read, is caught inside the samplers.

int VideoFieldMap::FilterFlag() const { return settings.lookup.filterMode != kFilterNone ? 1 : 0; }

MapSamplerInterface* VideoFieldMap::MonoSampler() {
  if (settings.lookup.monoOutput != 0) return &alphaSampler;
  return &colorSampler;
}

void VideoFieldMap::CopyIdentifier(ShadingContext& sc) const {
  if (const uint32_t id = Identifier(); id != 0) sc.identifier = id;
}

RgbaColor VideoFieldMap::EvaluateColor(ShadingContext& sc) {
  CopyIdentifier(sc);
  if (sc.mapsEnabled == 0) return kMapsOffColor;
  // Without a bitmap, or without the generator and output stage to look it up through, there
  // is no image to show.
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return kNoImageColor;
  const RgbaColor c = generator->LookupColor(sc, &colorSampler, FilterFlag());
  return outputStage->FilterColor(c);
}

float VideoFieldMap::EvaluateMono(ShadingContext& sc) {
  CopyIdentifier(sc);
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return kNoImageMono;
  const float m = generator->LookupMono(sc, MonoSampler(), FilterFlag());
  return outputStage->FilterFloat(m);
}

Vector3 VideoFieldMap::EvaluateNormalPerturbation(ShadingContext& sc) {
  CopyIdentifier(sc);
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return kNoPerturbation;
  Vector3 alongU;
  Vector3 alongV;
  generator->SurfaceVectors(sc, alongU, alongV);
  const Vector3 d = generator->LookupDerivative(sc, MonoSampler(), FilterFlag());
  const float a = d.x * kPerturbationScale;
  const float b = d.y * kPerturbationScale;
  const Vector3 p{a * alongU.x + b * alongV.x, a * alongU.y + b * alongV.y,
                 a * alongU.z + b * alongV.z};
  return outputStage->FilterVector(p);
}

// A coordinate generator for tests that answers scripted values and records how the texture
// called it: which sampler, which filter flag, how many updates. It reads the sampler at the
// shading context's uvw like an explicit mapping, so a lookup through it is a real lookup.
#pragma once

#include <vector>

#include "host/uvgen.h"

namespace texture_tests {

class ScriptedGenerator final : public UVGen {
 public:
  Class_ID ClassID() override { return Class_ID(0x5C41F701, 0x00000002); }
  SuperClassId SuperClassID() override { return kUVGenSuperClassId; }

  void Update(TimeTicks, Interval& valid) override {
    ++updates;
    valid &= holds;
  }

  RgbaColor LookupColor(ShadingContext& sc, MapSamplerInterface* sampler, int filter) override {
    Record(sampler, filter);
    if (filter != 0) return sampler->FilteredColorAt(sc, sc.uvw.x, sc.uvw.y, du, dv);
    return sampler->ColorAt(sc, sc.uvw.x, sc.uvw.y);
  }
  float LookupMono(ShadingContext& sc, MapSamplerInterface* sampler, int filter) override {
    Record(sampler, filter);
    if (filter != 0) return sampler->FilteredMonoAt(sc, sc.uvw.x, sc.uvw.y, du, dv);
    return sampler->MonoAt(sc, sc.uvw.x, sc.uvw.y);
  }
  Vector3 LookupDerivative(ShadingContext&, MapSamplerInterface* sampler, int filter) override {
    Record(sampler, filter);
    return derivative;
  }
  void SurfaceVectors(ShadingContext&, Vector3& alongU, Vector3& alongV) override {
    ++surfaceVectorCalls;
    alongU = surfaceU;
    alongV = surfaceV;
  }
  void Transform(AffineTransform&) override {}
  int GeneratorTilingFlags() override { return 0; }
  int SymmetryFlags(int) override { return symmetryFlags; }
  void Initialize(int) override {}
  void SetFloatParameter(float value, TimeTicks) override { floatParameter = value; }

  // Scripted answers.
  Interval holds = Interval::Forever();
  Vector3 derivative{0, 0, 0};
  Vector3 surfaceU{1, 0, 0};
  Vector3 surfaceV{0, 1, 0};
  float du = 0.01f;
  float dv = 0.01f;
  int symmetryFlags = 0;

  // What the texture did.
  int updates = 0;
  int surfaceVectorCalls = 0;
  float floatParameter = 0.0f;
  std::vector<MapSamplerInterface*> samplers;
  std::vector<int> filters;

 private:
  void Record(MapSamplerInterface* sampler, int filter) {
    samplers.push_back(sampler);
    filters.push_back(filter);
  }
};

}  // namespace texture_tests

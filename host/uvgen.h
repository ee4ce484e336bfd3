// The host's coordinate generator (texture coordinates for a shaded point) and output stage
// (the filtering of a map's result), which a 2D map holds as references.
#pragma once

#include <cstdint>

#include "export.h"
#include "mtlbase.h"
#include "shading.h"
#include "types.h"

class HOST_API UVGen : public MtlBase {
 public:
  UVGen();
  ~UVGen() override;

  // Works out the texture coordinates for sc and reads the sampler there: the filtered
  // lookups when filter is non-zero, the plain ones when it is 0.
  virtual RgbaColor LookupColor(ShadingContext& sc, MapSamplerInterface* sampler, int filter) = 0;
  virtual float LookupMono(ShadingContext& sc, MapSamplerInterface* sampler, int filter) = 0;
  // x and y: the change of the mono value along the two surface vectors.
  virtual Vector3 LookupDerivative(ShadingContext& sc, MapSamplerInterface* sampler, int filter) = 0;
  // The surface directions along u and v at the shaded point.
  virtual void SurfaceVectors(ShadingContext& sc, Vector3& alongU, Vector3& alongV) = 0;
  // Applies the generator's offset, tiling and rotation to m.
  virtual void Transform(AffineTransform& m) = 0;
  virtual int GeneratorTilingFlags() = 0;
  // Flags (mirror, tile) the viewport needs to show a map made with this generator.
  virtual int SymmetryFlags(int reserved) = 0;
  // Sets the generator up for the kind of material slot its map is put in.
  virtual void Initialize(int slotType) = 0;
  // The generator's one animatable float setting (the blur), set at time t.
  virtual void SetFloatParameter(float value, TimeTicks t) = 0;
};

class HOST_API TextureOutput : public MtlBase {
 public:
  TextureOutput();
  ~TextureOutput() override;

  virtual Vector3 FilterVector(Vector3 v) = 0;
  virtual float FilterFloat(float f) = 0;
  virtual RgbaColor FilterColor(RgbaColor c) = 0;
  virtual void SetOutputLevel(TimeTicks t, float level) = 0;
};

// New objects with the host's defaults, owned by whoever takes the first reference to them.
// Null when memory runs out.
HOST_API UVGen* GetNewDefaultUVGen();
HOST_API TextureOutput* GetNewDefaultTextureOutput();

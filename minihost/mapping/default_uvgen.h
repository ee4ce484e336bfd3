// The host's default coordinate generator: explicit texture coordinates from the shading
// context, moved by an offset, repeated by a tiling and turned by an angle, and handed to a
// map's sampler, filtered over the shaded pixel's footprint when the map asks for filtering.
#pragma once

#include <cmath>
#include <cstdint>

#include "host/types.h"
#include "host/uvgen.h"

namespace minihost {

constexpr Class_ID kDefaultUVGenClassId{0x4D480C20, 0x00000001};

// Bits of GeneratorTilingFlags and SymmetryFlags.
constexpr int kGeneratorTileU = 1;
constexpr int kGeneratorTileV = 2;
constexpr int kGeneratorMirrorU = 4;
constexpr int kGeneratorMirrorV = 8;

// Requirement flag: the renderer must supply texture coordinates (ShadingContext::uvw).
constexpr uint32_t kRequiresUvw = 1;

// The generator's own settings. The defaults leave coordinates exactly as they come.
struct UVGenSettings {
  float uOffset = 0.0f;
  float vOffset = 0.0f;
  float uTiling = 1.0f;
  float vTiling = 1.0f;
  float wAngle = 0.0f;  // radians; positive turns the image counter-clockwise
  // Scales the filtered footprint: 1 averages over exactly the shaded pixel's footprint.
  float blur = 1.0f;
  bool operator==(const UVGenSettings&) const = default;
};

class DefaultUVGen final : public UVGen {
 public:
  DefaultUVGen();

  Class_ID ClassID() override;
  SuperClassId SuperClassID() override;
  void GetClassDisplayName(CStr& className) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  uint32_t Requirements(int subMaterial) override;
  // The settings do not change over time, so the generator holds forever: valid is unchanged.
  void Update(TimeTicks t, Interval& valid) override;
  Interval Validity(TimeTicks t) override;
  void Reset() override;
  // A "Coordinates" page in the material editor.
  ParamEditor* CreateEditor(HWND editorWindow, MaterialEditorInterface* editor) override;

  RgbaColor LookupColor(ShadingContext& sc, MapSamplerInterface* sampler, int filter) override;
  float LookupMono(ShadingContext& sc, MapSamplerInterface* sampler, int filter) override;
  Vector3 LookupDerivative(ShadingContext& sc, MapSamplerInterface* sampler, int filter) override;
  void SurfaceVectors(ShadingContext& sc, Vector3& alongU, Vector3& alongV) override;
  void Transform(AffineTransform& m) override;
  int GeneratorTilingFlags() override;
  int SymmetryFlags(int reserved) override;
  void Initialize(int slotType) override;
  // Sets the blur; the setting is not animated, so t is not used.
  void SetFloatParameter(float value, TimeTicks t) override;

  // Settings. Setters only store; whoever changes a setting notifies the dependents.
  const UVGenSettings& Settings() const { return settings; }
  void SetSettings(const UVGenSettings& s);
  void SetOffset(float u, float v);
  void SetTiling(float u, float v);
  void SetWAngle(float radians);
  void SetBlur(float blur);
  float Blur() const { return settings.blur; }
  // The slot type of the last Initialize; 0 before any.
  int SlotType() const { return slotType; }

  // Where the generator reads the image for input coordinates (u, v). Inline: every lookup
  // makes it, and without a rotation it is two multiplies and two adds.
  void MapCoordinates(float u, float v, float& mappedU, float& mappedV) const {
    if (rotated) Rotate(u, v);
    // With tiling 1 and offset 0 this is exact, so the default generator passes coordinates on
    // unchanged.
    mappedU = u * settings.uTiling + settings.uOffset;
    mappedV = v * settings.vTiling + settings.vOffset;
  }
  // The footprint (du, dv) that filtered lookups average over for sc: the pixel's footprint
  // (turned with the image) times the tiling, times the blur. Inline for the same reason as
  // MapCoordinates; the two scales are one product where that gives the same bits.
  void Footprint(const ShadingContext& sc, float& du, float& dv) const {
    float fu = std::fabs(sc.duvw.x);
    float fv = std::fabs(sc.duvw.y);
    if (rotated) TurnFootprint(fu, fv);
    if (footprintInOneProduct) {
      du = fu * uFootprintScale;
      dv = fv * vFootprintScale;
      return;
    }
    du = fu * std::fabs(settings.uTiling) * settings.blur;
    dv = fv * std::fabs(settings.vTiling) * settings.blur;
  }

 private:
  float MonoAt(ShadingContext& sc, MapSamplerInterface* sampler, int filter, float u,
                   float v, float du, float dv) const;
  // LookupColor's filtered lookup at the mapped (u, v), apart from it: the footprint's work
  // inline in LookupColor made its plain lookups keep more registers.
  [[gnu::noinline]] RgbaColor FilteredColorAt(ShadingContext& sc, MapSamplerInterface* sampler,
                                              float u, float v) const;
  void UpdateRotation();
  void UpdateFootprintScale();
  // Turns the footprint's box with the image.
  void TurnFootprint(float& fu, float& fv) const;
  // Turns (u, v) clockwise about the tile centre by the generator's angle.
  void Rotate(float& u, float& v) const;

  UVGenSettings settings;
  int32_t slotType = 0;
  bool rotated = false;
  double cosAngle = 1.0;
  double sinAngle = 0.0;
  // |tiling| × blur on each axis, and whether the footprint is the pixel's times them in one
  // product (true when the blur or both tilings are 1).
  bool footprintInOneProduct = true;
  float uFootprintScale = 1.0f;
  float vFootprintScale = 1.0f;
};

}  // namespace minihost

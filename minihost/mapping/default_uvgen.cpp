/*
 * Turns the uvw of a shading point into map coordinates, asks a sampler for a colour, a mono value
 * or a slope there, and saves and loads the settings behind that mapping. The sine and cosine of
 * the angle and the footprint scales are derived from the settings and kept beside them. Changes
 * must therefore go through the setters, which refresh whichever derived values depend on what
 * changed. Filtered lookups also pass the sampler a footprint, while filter 0 samples a single
 * point.
 */
#include "minihost/mapping/default_uvgen.h"

#include <cmath>

#include "host/iosave.h"
#include "minihost/mapping/mapping_chunks.h"
#include "minihost/mapping/mapping_storage.h"
#include "minihost/mapping/matrix_ops.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/ui/mapping_editors.h"

namespace minihost {

namespace {

// The centre the rotation turns about: the middle of one tile.
constexpr double kTileCentre = 0.5;

// The derivative step when the shading context gives no pixel footprint.
constexpr float kFallbackDerivativeStep = 1.0f / 1024.0f;

// The stored form of the settings, one chunk.
struct StoredUVGen {
  // Save fills these by position, so their order must stay in step with its initialiser.
  float uOffset, vOffset, uTiling, vTiling, wAngle, blur;
  int32_t slotType;
};

// The result is used as a divisor, so zero, infinite and NaN footprints all give way to the
// fallback; a negative one counts by its size, -0.25 giving 0.25.
float StepOrFallback(float footprint) {
  float step = std::fabs(footprint);
  return std::isfinite(step) && step > 0.0f ? step : kFallbackDerivativeStep;
}

}  // namespace

DefaultUVGen::DefaultUVGen() = default;

Class_ID DefaultUVGen::ClassID() { return kDefaultUVGenClassId; }
SuperClassId DefaultUVGen::SuperClassID() { return kUVGenSuperClassId; }
void DefaultUVGen::GetClassDisplayName(CStr& className) { className = "Coordinates"; }

// SetSettings rebuilds the derived rotation and footprint values in the copy. The slot type lies
// outside the settings and has to be copied separately.
ReferenceTarget* DefaultUVGen::Clone(RemapDir&) {
  auto* copy = new DefaultUVGen();
  copy->MtlBase::operator=(*this);
  copy->SetSettings(settings);
  copy->slotType = slotType;
  return copy;
}

IOResult DefaultUVGen::Save(ISave* isave) {
  StoredUVGen stored{settings.uOffset, settings.vOffset, settings.uTiling, settings.vTiling,
                     settings.wAngle,  settings.blur,    slotType};
  return SaveMappingObject(*this, *isave, kUVGenSettingsChunk, stored);
}

IOResult DefaultUVGen::Load(ILoad* iload) {
  return LoadMappingObject<StoredUVGen>(
      *this, *iload, kUVGenSettingsChunk, [&](const StoredUVGen& stored) {
        // Only the settings are stored, not the values derived from them; assigning the fields
        // directly would leave the old angle's sine and cosine in use.
        SetSettings({stored.uOffset, stored.vOffset, stored.uTiling, stored.vTiling,
                     stored.wAngle, stored.blur});
        slotType = stored.slotType;
      });
}

uint32_t DefaultUVGen::Requirements(int) { return kRequiresUvw; }

void DefaultUVGen::Update(TimeTicks, Interval& valid) { valid &= Interval::Forever(); }

Interval DefaultUVGen::Validity(TimeTicks) { return Interval::Forever(); }

ParamEditor* DefaultUVGen::CreateEditor(HWND editorWindow,
                                        MaterialEditorInterface* editor) {
  return ui::CreateGeneratorEditor(this, editorWindow, editor);
}

void DefaultUVGen::Reset() {
  SetSettings(UVGenSettings{});
  slotType = 0;
}

void DefaultUVGen::Rotate(float& u, float& v) const {
  // Turning the coordinates clockwise about the tile centre turns the image counter-clockwise.
  const double du = u - kTileCentre;
  const double dv = v - kTileCentre;
  // Both distances are taken before u is overwritten, since v needs the old u as well. A quarter
  // turn (cosine 0, sine 1) takes (1, 0.5) to (0.5, 0).
  u = static_cast<float>(cosAngle * du + sinAngle * dv + kTileCentre);
  v = static_cast<float>(cosAngle * dv - sinAngle * du + kTileCentre);
}

void DefaultUVGen::TurnFootprint(float& fu, float& fv) const {
  // The box of the turned footprint.
  double c = std::fabs(cosAngle);
  double s = std::fabs(sinAngle);
  // Held in a local because the next line still needs the unturned fu. A quarter turn swaps the
  // sides, 0.1 × 0.2 becoming 0.2 × 0.1; at 45 degrees a 0.1 square grows to about 0.141 a side.
  float turnedU = static_cast<float>(c * fu + s * fv);
  fv = static_cast<float>(s * fu + c * fv);
  fu = turnedU;
}

// Must run after any change of tiling or blur. Signs are dropped because a negative tiling flips
// the image but still covers a positive width. Tilings 3 and 1 with blur 1 allow the single
// product; with blur 0.7 they do not, as both tilings would have to be 1.
void DefaultUVGen::UpdateFootprintScale() {
  const float uTiling = std::fabs(settings.uTiling);
  const float vTiling = std::fabs(settings.vTiling);
  // (f × tiling) × blur is f × (tiling × blur) bit for bit when either factor is 1.
  footprintInOneProduct = settings.blur == 1.0f || (uTiling == 1.0f && vTiling == 1.0f);
  uFootprintScale = uTiling * settings.blur;
  vFootprintScale = vTiling * settings.blur;
}

RgbaColor DefaultUVGen::LookupColor(ShadingContext& sc, MapSamplerInterface* sampler, int filter) {
  float u, v;
  MapCoordinates(sc.uvw.x, sc.uvw.y, u, v);
  if (filter == 0) return sampler->ColorAt(sc, u, v);
  return FilteredColorAt(sc, sampler, u, v);
}

// Expects u and v already mapped; only the footprint is worked out here, so the unfiltered path
// never pays for it.
RgbaColor DefaultUVGen::FilteredColorAt(ShadingContext& sc, MapSamplerInterface* sampler, float u,
                                        float v) const {
  float du, dv;
  Footprint(sc, du, dv);
  return sampler->FilteredColorAt(sc, u, v, du, dv);
}

// Unlike FilteredColorAt, this takes unmapped u and v and maps them itself, so that
// LookupDerivative can shift the input coordinates. The footprint comes from the caller and is
// ignored when filter is 0.
float DefaultUVGen::MonoAt(ShadingContext& sc, MapSamplerInterface* sampler, int filter,
                               float u, float v, float du, float dv) const {
  float mappedU, mappedV;
  MapCoordinates(u, v, mappedU, mappedV);
  if (filter == 0) return sampler->MonoAt(sc, mappedU, mappedV);
  return sampler->FilteredMonoAt(sc, mappedU, mappedV, du, dv);
}

float DefaultUVGen::LookupMono(ShadingContext& sc, MapSamplerInterface* sampler, int filter) {
  float du = 0.0f, dv = 0.0f;
  if (filter != 0) Footprint(sc, du, dv);
  return MonoAt(sc, sampler, filter, sc.uvw.x, sc.uvw.y, du, dv);
}

Vector3 DefaultUVGen::LookupDerivative(ShadingContext& sc, MapSamplerInterface* sampler,
                                      int filter) {
  // Forward differences of the mono value over one pixel's footprint along u and along v, per
  // unit of the input coordinates: the surface vectors point along those same coordinates.
  float du = 0.0f, dv = 0.0f;
  if (filter != 0) Footprint(sc, du, dv);
  // The steps come from the raw footprint in sc, not from du and dv, because the slope is wanted
  // per unit of the input coordinates.
  float stepU = StepOrFallback(sc.duvw.x);
  float stepV = StepOrFallback(sc.duvw.y);
  float u = sc.uvw.x;
  float v = sc.uvw.y;
  // All three samples share one footprint, so they differ only by the shift. A value of 0.50 here
  // and 0.52 a step of 0.01 along u give a slope of 2.
  float here = MonoAt(sc, sampler, filter, u, v, du, dv);
  float alongU = MonoAt(sc, sampler, filter, u + stepU, v, du, dv);
  float alongV = MonoAt(sc, sampler, filter, u, v + stepV, du, dv);
  return {(alongU - here) / stepU, (alongV - here) / stepV, 0.0f};
}

// Handed on without turning or scaling, which matches LookupDerivative: its slopes are along the
// input coordinates too.
void DefaultUVGen::SurfaceVectors(ShadingContext& sc, Vector3& alongU, Vector3& alongV) {
  alongU = sc.surfaceU;
  alongV = sc.surfaceV;
}

void DefaultUVGen::Transform(AffineTransform& m) {
  // Points are rows: p' = p × m. The generator's transform follows whatever m held.
  AffineTransform own;
  // Without a rotation own stays as constructed, which relies on a default AffineTransform being
  // the identity.
  if (rotated) {
    AffineTransform toCentre = TranslationMatrix(static_cast<float>(-kTileCentre),
                                         static_cast<float>(-kTileCentre));
    AffineTransform turn = RotationMatrix(static_cast<float>(cosAngle), static_cast<float>(sinAngle));
    AffineTransform back = TranslationMatrix(static_cast<float>(kTileCentre),
                                     static_cast<float>(kTileCentre));
    own = Multiply(Multiply(toCentre, turn), back);
  }
  // With row points the factors apply from left to right: turn, then tile, then offset, so the
  // offset is not multiplied by the tiling. Unturned, u = 0.25 with tiling 2 and offset 0.1 gives
  // 0.6; offsetting first would give 0.7.
  own = Multiply(own, ScaleMatrix(settings.uTiling, settings.vTiling));
  own = Multiply(own, TranslationMatrix(settings.uOffset, settings.vOffset));
  m = Multiply(m, own);
}

// The samplers wrap coordinates in both directions and never mirror.
int DefaultUVGen::GeneratorTilingFlags() { return kGeneratorTileU | kGeneratorTileV; }
int DefaultUVGen::SymmetryFlags(int) { return kGeneratorTileU | kGeneratorTileV; }

void DefaultUVGen::Initialize(int type) { slotType = type; }

// The one float parameter is the blur; it is not animated, so the time is ignored.
void DefaultUVGen::SetFloatParameter(float value, TimeTicks) { SetBlur(value); }

void DefaultUVGen::SetSettings(const UVGenSettings& s) {
  settings = s;
  UpdateRotation();
  UpdateFootprintScale();
}

// Nothing derived depends on the offset, so there is nothing to refresh.
void DefaultUVGen::SetOffset(float u, float v) {
  settings.uOffset = u;
  settings.vOffset = v;
}

void DefaultUVGen::SetTiling(float u, float v) {
  settings.uTiling = u;
  settings.vTiling = v;
  UpdateFootprintScale();
}

void DefaultUVGen::SetWAngle(float radians) {
  settings.wAngle = radians;
  UpdateRotation();
}

void DefaultUVGen::SetBlur(float blur) {
  settings.blur = blur;
  UpdateFootprintScale();
}

// The test is for exactly zero: a full turn of 2π still counts as rotated and takes the general
// path. For zero, cosine 1 and sine 0 are set outright, so TurnFootprint leaves a footprint of
// positive sides unchanged.
void DefaultUVGen::UpdateRotation() {
  rotated = settings.wAngle != 0.0f;
  cosAngle = rotated ? std::cos(static_cast<double>(settings.wAngle)) : 1.0;
  sinAngle = rotated ? std::sin(static_cast<double>(settings.wAngle)) : 0.0;
}

}  // namespace minihost

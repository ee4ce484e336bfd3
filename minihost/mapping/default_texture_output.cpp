/*
 * Corrects the colours, mono values and vectors that a map hands it, using four settings that do
 * not vary with time. Every change of a setting goes through SetSettings, which also works out
 * whether the settings equal the defaults; the public filters test that flag first and return
 * their input when it is set. Save and Load pass the settings through a stored struct and the
 * storage helpers shared with the coordinate generator.
 */
#include "minihost/mapping/default_texture_output.h"

#include "host/iosave.h"
#include "minihost/mapping/mapping_chunks.h"
#include "minihost/mapping/mapping_storage.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/ui/mapping_editors.h"

namespace minihost {

namespace {

constexpr float kInvertAbout = 1.0f;

// Save fills this by position, so the order of the fields here and there must agree. The invert
// flag is widened to 32 bits, which makes all four fields the same size.
struct StoredTextureOutput {
  float outputAmount, rgbLevel, rgbOffset;
  int32_t invert;
};

}  // namespace

DefaultTextureOutput::DefaultTextureOutput() = default;

Class_ID DefaultTextureOutput::ClassID() { return kDefaultTextureOutputClassId; }
SuperClassId DefaultTextureOutput::SuperClassID() { return kTextureOutputSuperClassId; }
void DefaultTextureOutput::GetClassDisplayName(CStr& className) { className = "Output"; }

ReferenceTarget* DefaultTextureOutput::Clone(RemapDir&) {
  auto* copy = new DefaultTextureOutput();
  copy->MtlBase::operator=(*this);
  // Goes through SetSettings so that the copy's identity flag matches its settings.
  copy->SetSettings(settings);
  return copy;
}

IOResult DefaultTextureOutput::Save(ISave* isave) {
  StoredTextureOutput stored{settings.outputAmount, settings.rgbLevel, settings.rgbOffset,
                             settings.invert ? 1 : 0};
  return SaveMappingObject(*this, *isave, kTextureOutputSettingsChunk, stored);
}

IOResult DefaultTextureOutput::Load(ILoad* iload) {
  return LoadMappingObject<StoredTextureOutput>(
      *this, *iload, kTextureOutputSettingsChunk, [&](const StoredTextureOutput& stored) {
        // Any nonzero stored invert counts as true. The values are given in the field order of
        // TextureOutputSettings.
        SetSettings({stored.outputAmount, stored.rgbLevel, stored.rgbOffset, stored.invert != 0});
      });
}

void DefaultTextureOutput::Update(TimeTicks, Interval& valid) { valid &= Interval::Forever(); }

Interval DefaultTextureOutput::Validity(TimeTicks) { return Interval::Forever(); }

ParamEditor* DefaultTextureOutput::CreateEditor(HWND editorWindow,
                                                MaterialEditorInterface* editor) {
  return ui::CreateOutputStageEditor(this, editorWindow, editor);
}

void DefaultTextureOutput::Reset() { SetSettings(TextureOutputSettings{}); }

// With level 2, offset 0.1, invert on and amount 0.5, the value 0.3 becomes 0.7, then 1 - 0.7 =
// 0.3, then 0.15. Nothing is clamped, so results may leave the range 0 to 1.
float DefaultTextureOutput::Filter(float value) const {
  float result = value * settings.rgbLevel + settings.rgbOffset;
  if (settings.invert) result = kInvertAbout - result;
  return result * settings.outputAmount;
}

// A vector is a direction, so level and offset play no part: with amount 0.5 and invert on, (2, 0,
// 4) becomes (-1, 0, -2).
Vector3 DefaultTextureOutput::FilterVector(Vector3 v) {
  if (identity) return v;
  float scale = settings.invert ? -settings.outputAmount : settings.outputAmount;
  return {v.x * scale, v.y * scale, v.z * scale};
}

float DefaultTextureOutput::FilterFloat(float f) { return identity ? f : Filter(f); }

RgbaColor DefaultTextureOutput::FilterColor(RgbaColor c) {
  if (identity) return c;
  return Filtered(c);
}

RgbaColor DefaultTextureOutput::Filtered(RgbaColor c) const {
  return {Filter(c.r), Filter(c.g), Filter(c.b), c.a};
}

void DefaultTextureOutput::SetOutputLevel(TimeTicks, float level) { SetOutputAmount(level); }

void DefaultTextureOutput::SetSettings(const TextureOutputSettings& s) {
  settings = s;
  // The one place that updates the flag. A setter that wrote to settings directly would leave the
  // filters passing values through unchanged, or computing when they need not.
  identity = settings == TextureOutputSettings{};
}

void DefaultTextureOutput::SetOutputAmount(float amount) {
  TextureOutputSettings s = settings;
  s.outputAmount = amount;
  SetSettings(s);
}

void DefaultTextureOutput::SetRgbLevel(float level) {
  TextureOutputSettings s = settings;
  s.rgbLevel = level;
  SetSettings(s);
}

void DefaultTextureOutput::SetRgbOffset(float offset) {
  TextureOutputSettings s = settings;
  s.rgbOffset = offset;
  SetSettings(s);
}

void DefaultTextureOutput::SetInvert(bool on) {
  TextureOutputSettings s = settings;
  s.invert = on;
  SetSettings(s);
}

}  // namespace minihost

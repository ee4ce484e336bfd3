// The host's default output stage: scales and shifts a map's colour and mono results, inverts
// them, and weighs the result by an output amount. The defaults leave every value unchanged.
#pragma once

#include "host/types.h"
#include "host/uvgen.h"

namespace minihost {

constexpr Class_ID kDefaultTextureOutputClassId{0x4D480C30, 0x00000001};

struct TextureOutputSettings {
  float outputAmount = 1.0f;  // weighs the final colour, mono value and vector
  float rgbLevel = 1.0f;      // multiplies colour channels and mono values
  float rgbOffset = 0.0f;     // is added after the level
  bool invert = false;        // 1 − value after level and offset; a vector is negated
  bool operator==(const TextureOutputSettings&) const = default;
};

class DefaultTextureOutput final : public TextureOutput {
 public:
  DefaultTextureOutput();

  Class_ID ClassID() override;
  SuperClassId SuperClassID() override;
  void GetClassDisplayName(CStr& className) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // The settings do not change over time: valid is unchanged.
  void Update(TimeTicks t, Interval& valid) override;
  Interval Validity(TimeTicks t) override;
  void Reset() override;
  // A "Output" page in the material editor.
  ParamEditor* CreateEditor(HWND editorWindow, MaterialEditorInterface* editor) override;

  // Colour: each of red, green and blue becomes amount × inv(level × c + offset); alpha is
  // kept. Mono: the same for the one value. Vector: amount × v, negated when inverting.
  // With the defaults the value comes back bit for bit.
  Vector3 FilterVector(Vector3 v) override;
  float FilterFloat(float f) override;
  RgbaColor FilterColor(RgbaColor c) override;
  // Sets the output amount; the setting is not animated, so t is not used.
  void SetOutputLevel(TimeTicks t, float level) override;

  // Settings. Setters only store; whoever changes a setting notifies the dependents.
  const TextureOutputSettings& Settings() const { return settings; }
  void SetSettings(const TextureOutputSettings& s);
  void SetOutputAmount(float amount);
  void SetRgbLevel(float level);
  void SetRgbOffset(float offset);
  void SetInvert(bool on);

 private:
  float Filter(float value) const;
  // The colour through level, offset, invert and amount: apart from the identity's path, so
  // that the identity (every default output) hands its colour back untouched.
  [[gnu::noinline]] RgbaColor Filtered(RgbaColor c) const;

  TextureOutputSettings settings;
  bool identity = true;  // the settings are the defaults: filters pass values through
};

}  // namespace minihost

// The host's own plain bitmap map: an image or sequence mapped through the default coordinate
// generator and output stage, read as whole frames. It is the baseline the field texture is
// compared with: the same generator, the same one-pixel reads, no field bands.
#pragma once

#include <cstdint>

#include "host/bitmap.h"
#include "host/bitmaptex.h"
#include "host/types.h"
#include "host/uvgen.h"
#include "minihost/plainmap/plain_frame_timing.h"
#include "minihost/plainmap/plain_samplers.h"

namespace minihost {

constexpr Class_ID kPlainBitmapMapClassId{0x4D480C10, 0x00000001};
constexpr const char* kPlainBitmapMapClassName = "Plain Bitmap";

// The generator's blur that a new or reset map sets, as the field texture does, so that both
// filter alike.
constexpr float kPlainMapGeneratorBlur = 0.1f;

// Filter modes of the settings interface.
constexpr int32_t kPlainFilterPyramidal = 0;
constexpr int32_t kPlainFilterSummedArea = 1;
constexpr int32_t kPlainFilterNone = 2;

class PlainBitmapMap final : public BitmapTextureInterface {
 public:
  PlainBitmapMap();
  ~PlainBitmapMap() override;

  Class_ID ClassID() override;
  SuperClassId SuperClassID() override;
  void GetClassDisplayName(CStr& className) override;

  // References 0 (generator) and 1 (output stage), which are also its sub-animatables.
  int NumRefs() override;
  ReferenceTarget* GetReference(int i) override;
  void SetReference(int i, ReferenceTarget* target) override;
  int SubAnimatableCount() override;
  Animatable* SubAnimatable(int i) override;
  CStr SubAnimName(int i) override;
  int SubAnimatableToReference(int subNum) override;
  ReferenceAnswer OnReferenceChanged(Interval changeInterval, ReferenceTarget* changed, PartSelector& part,
                             ReferenceMessage message) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  // Command 80 frees the bitmap.
  int HostCommand(int command, uintptr_t argument) override;

  CStr GetFullName() override;
  uint32_t Requirements(int subMaterial) override;
  void Update(TimeTicks t, Interval& valid) override;
  Interval Validity(TimeTicks t) override;
  void Reset() override;
  void EnumAuxFiles(NameEnumCallback& callback, uint32_t flags) override;
  void CoordinateTransform(AffineTransform& m) override;
  int TilingFlags() override;
  void InitializeForSlot(int slotType) override;
  void SetOutputLevel(TimeTicks t, float level) override;
  int LoadMapFiles(TimeTicks t) override;

  RgbaColor EvaluateColor(ShadingContext& sc) override;
  float EvaluateMono(ShadingContext& sc) override;
  Vector3 EvaluateNormalPerturbation(ShadingContext& sc) override;

  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  void SetFilterMode(int mode) override;
  void SetAlphaSource(int source) override;
  void SetEndCondition(int condition) override;
  void SetMonoOutput(int alpha) override;
  void SetSpareFlag1(int value) override;
  void SetSpareFlag2(int value) override;
  void SetMapName(const char* name) override;
  void SetStartTime(TimeTicks t) override;
  void SetPlaybackRate(float rate) override;
  int GetFilterMode() override;
  int GetAlphaSource() override;
  int GetEndCondition() override;
  int GetMonoOutput(int unused) override;
  int GetSpareFlag1(int unused) override;
  int GetSpareFlag2(int unused) override;
  const char* GetMapName() override;
  TimeTicks GetStartTime() override;
  float GetPlaybackRate() override;
  UVGen* GetGenerator() override;
  TextureOutput* GetOutputStage() override;

  // Brings the bitmap to the frame of t, loading it first when none is loaded. Answers the
  // status of the load or frame move made (0 when none was needed), 4 when no file is named.
  BitmapStatus LoadFrameForTime(TimeTicks t);
  // The frame of the sequence shown at t.
  int32_t FrameForTime(TimeTicks t) const;
  void FreeBitmap();

  BitmapInfo& GetBitmapInfo() { return bitmapInfo; }
  Bitmap* GetBitmap() const { return bitmap; }
  // The frame the loaded bitmap holds; meaningless without a bitmap.
  int32_t LoadedFrame() const { return loadedFrame; }

 private:
  int FilterFlag() const { return filterMode == kPlainFilterNone ? 0 : 1; }
  MapSamplerInterface* MonoSampler() {
    if (monoOutput != 0) return &alphaSampler;
    return &colorSampler;
  }
  void PointSamplers();

  UVGen* generator = nullptr;
  TextureOutput* outputStage = nullptr;
  BitmapInfo bitmapInfo;
  Bitmap* bitmap = nullptr;
  int32_t loadedFrame = 0;
  PlainColorSampler colorSampler;
  PlainAlphaSampler alphaSampler;
  Interval validity = Interval::Empty();
  TimeTicks startTime = 0;
  float playbackRate = 1.0f;
  int32_t filterMode = kPlainFilterPyramidal;
  int32_t alphaSource = kPlainAlphaImage;
  int32_t endCondition = kPlainEndLoop;
  int32_t monoOutput = 0;
  int32_t spareFlag1 = 0;
  int32_t spareFlag2 = 0;
  CStr mapNameText;
};

}  // namespace minihost

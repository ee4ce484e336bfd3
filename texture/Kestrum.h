// VideoFieldMap: a 2D bitmap texture that shows an image or image sequence field by field.
// Every frame it loads is rearranged in place (even rows to the top half, odd rows to the
// bottom half), and every lookup reads only the half that belongs to the field being rendered.
#pragma once

#include <cstdint>

#include "host/bitmap.h"
#include "host/bitmaptex.h"
#include "host/cstr.h"
#include "host/display.h"
#include "host/types.h"
#include "host/uvgen.h"
#include "texture/field_samplers.h"
#include "texture/texture_settings.h"

class VideoFieldMapEditorLink;
struct LoadedFrameEntry;
class TextureProbe;

// Reference numbers of the texture.
constexpr int kGeneratorRef = 0;
constexpr int kOutputStageRef = 1;
constexpr int kLegacyOutputStageRef = 2;  // where an older scene stores the output stage

// The parity of the field the samplers read: 0 for the first half of a frame's duration, 1 for
// the second. One value for the whole process, written by every MapTimeToFrame of any texture,
// so rendering a field must map its time (LoadFrameForTime) just before its lookups.
extern int32_t CurrentFieldParity;

// The generator's float parameter (blur) that reset and initialisation set, at time 0.
constexpr float kDefaultGeneratorBlur = 0.1f;

// The file part of the image a description names: its file name, or its device name when the
// file name is empty, without the directory.
CStr DisplayFileName(const BitmapInfo& info);

// Maps a filter mode to the bitmap's filter code.
int HostFilterCode(int32_t filterMode);

class VideoFieldMap final : public BitmapTextureInterface {
 public:
  VideoFieldMap();
  ~VideoFieldMap() override;

  // Identity.
  Class_ID ClassID() override;
  SuperClassId SuperClassID() override;
  void GetClassDisplayName(CStr& name) override;
  void DeleteThis() override;

  // References and sub-animatables.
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
  int HostCommand(int command, uintptr_t argument) override;

  // Map requests.
  CStr GetFullName() override;
  uint32_t Requirements(int subMaterial) override;
  void Update(TimeTicks t, Interval& valid) override;
  Interval Validity(TimeTicks t) override;
  void Reset() override;
  ParamEditor* CreateEditor(HWND editorWindow, MaterialEditorInterface* editor) override;
  void EnumAuxFiles(NameEnumCallback& callback, uint32_t flags) override;
  int RenderBegin(TimeTicks t, uint32_t flags) override;
  int RenderEnd(TimeTicks t) override;
  void CoordinateTransform(AffineTransform& m) override;
  int TilingFlags() override;
  void InitializeForSlot(int slotType) override;
  void SetOutputLevel(TimeTicks t, float level) override;
  int LoadMapFiles(TimeTicks t) override;

  // Shading.
  RgbaColor EvaluateColor(ShadingContext& sc) override;
  float EvaluateMono(ShadingContext& sc) override;
  Vector3 EvaluateNormalPerturbation(ShadingContext& sc) override;

  // Viewport display.
  int SupportsViewportDisplay() override;
  void SetViewportDisplay(int on) override;
  uint32_t ViewportHandle(TimeTicks t, ViewportHandleMaker& maker) override;

  // Scene storage.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // Settings interface.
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

  // Timing, loading and separation.
  // The frame of the sequence shown at t; leaves the field parity of t in CurrentFieldParity.
  int32_t MapTimeToFrame(TimeTicks t);
  // Brings the bitmap to the frame of t, separated into fields. Answers the bitmap manager's
  // status of the load or frame move made, 0 when none was made, 4 when nothing is named.
  BitmapStatus LoadFrameForTime(TimeTicks t);
  // Rearranges the loaded bitmap's rows in place: even rows to the top half, odd to the bottom.
  // False, with every pixel where it was, when its working buffers cannot be allocated.
  bool SeparateFields();
  // Releases the loaded bitmap and the display handle and clears the file-not-found flag.
  void FreeBitmap();
  void DiscardDisplayHandle();
  // Sends a change message over the whole time line to every dependent.
  void NotifyTextureChanged();

  // Field order: written with both sampler copies at once.
  int32_t GetFieldOrder() const { return settings.fieldOrder; }
  void SetFieldOrder(int32_t order);

  // State the editor and storage read and write.
  BitmapInfo& GetBitmapInfo() { return settings.file; }
  void SetLegacyLayout(int32_t on) { legacyLayout = on; }
  CStr& LegacyFileName() { return legacyFileName; }
  void SetFileNotFound(int32_t shown) { fileNotFound = shown; }
  void SetOpenEditor(VideoFieldMapEditorLink* editor) { openEditor = editor; }

 private:
  // The tests' view of the state below (tests/support/texture_probe.h).
  friend class TextureProbe;

  UVGen* generator = nullptr;
  TextureOutput* outputStage = nullptr;
  TextureSettings settings;
  CStr legacyFileName;
  Bitmap* bitmap = nullptr;
  ViewportTexture* displayHandle = nullptr;
  Interval validity = Interval::Empty();
  FieldColorSampler colorSampler;
  FieldAlphaSampler alphaSampler;
  int32_t legacyLayout = 0;
  int32_t constructing = 0;
  int32_t fileNotFound = 0;
  VideoFieldMapEditorLink* openEditor = nullptr;
  int32_t displayFrame = 0;
  // This texture's own registry entry; null until its first successful load.
  LoadedFrameEntry* registryEntry = nullptr;

  // 1 for the filtered lookups, 0 for the plain ones (filter mode none).
  int FilterFlag() const;
  // The sampler of mono lookups: the alpha sampler when the mono output is alpha.
  MapSamplerInterface* MonoSampler();
  // Reset's work, which construction runs as well: a failure in it propagates.
  void ResetToDefaults();
  // The work of OnReferenceChanged and Update, inside their boundaries.
  ReferenceAnswer AnswerReferenceMessage(ReferenceTarget* changed, PartSelector& part,
                                         ReferenceMessage message);
  void UpdateValidity(TimeTicks t, Interval& valid);
  // Leaves the texture's identifier in the shading context, unless it has none.
  void CopyIdentifier(ShadingContext& sc) const;
  // Takes all of value as the texture's settings, the samplers' copy of the field order
  // included.
  void AssignSettings(const TextureSettings& value);

  // The task-modal "File Not Found" box for the image the description names.
  void ShowFileNotFound();
  // The work of Save and Load, inside their boundaries.
  IOResult SaveChunks(ISave* isave);
  IOResult LoadChunks(ILoad* iload);
  // ViewportHandle's work, inside its boundary.
  uint32_t MakeViewportHandle(TimeTicks t, ViewportHandleMaker& maker);

  // Ties the texture to its registry entry for a fresh load: appends one on the first load,
  // resets it afterwards. False when memory runs out.
  bool TakeRegistryEntry();
};

/*
 * Shows an image, still or one frame of a sequence, as a texture map. LoadFrameForTime loads the
 * bitmap and moves it to the frame for a time; the evaluating methods then look it up through the
 * generator and one of the samplers, and pass the result through the output stage. They never load
 * anything themselves, so the load has to come first. The samplers are handed the bitmap pointer
 * and must be pointed again whenever it changes. Generator and output stage are references that
 * may be empty, so their users test them for null.
 */
#include "minihost/plainmap/plain_bitmap_map.h"

#include "host/iosave.h"
#include "host/ticks.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"

namespace minihost {

namespace {

constexpr int kGeneratorRef = 0;
constexpr int kOutputStageRef = 1;
constexpr int kReferenceCount = 2;

// Scale of the mono derivative in the normal perturbation, as the field texture uses it.
constexpr float kPerturbationScale = 0.01f;

// The two black results differ in alpha: with maps switched off the map is opaque, and with no
// image to show it is fully transparent.
constexpr RgbaColor kMapsOffColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr RgbaColor kNoImageColor{0.0f, 0.0f, 0.0f, 0.0f};

// Chunks of the stored form.
constexpr uint16_t kPlainBaseChunk = 0x5000;        // container: MtlBase's base data
constexpr uint16_t kPlainBitmapInfoChunk = 0x5001;  // container: the image description
constexpr uint16_t kPlainSettingsChunk = 0x5002;

// Save fills this by position, so the order of the fields must agree with the list there.
struct StoredPlainSettings {
  int32_t filterMode, alphaSource, endCondition, monoOutput, spareFlag1, spareFlag2;
  int32_t startTime;
  float playbackRate;
};

// Any mode other than the two named ones, including an unknown number read from a scene, means no
// filtering.
int HostFilterCodeOf(int32_t mode) {
  if (mode == kPlainFilterPyramidal) return kBitmapFilterPyramidal;
  if (mode == kPlainFilterSummedArea) return kBitmapFilterSummedArea;
  return kBitmapFilterNone;
}

// Silent mode of the bitmap manager for as long as it lives.
class SilentManager {
 public:
  // Remembers the mode that was in force, so nested use works: an inner object finds 1 and puts
  // back 1, and the outer one restores the first value. A copy would restore the mode a second
  // time, so copying is ruled out.
  SilentManager() : previous(TheManager->SetSilentMode(1)) {}
  ~SilentManager() { TheManager->SetSilentMode(previous); }
  SilentManager(const SilentManager&) = delete;
  SilentManager& operator=(const SilentManager&) = delete;

 private:
  int previous;
};

}  // namespace

PlainBitmapMap::PlainBitmapMap() {
  ReplaceReference(kGeneratorRef, GetNewDefaultUVGen());
  ReplaceReference(kOutputStageRef, GetNewDefaultTextureOutput());
  // The factories answer null when memory runs out, so the generator may be missing even here.
  if (generator != nullptr) generator->SetFloatParameter(kPlainMapGeneratorBlur, 0);
}

PlainBitmapMap::~PlainBitmapMap() { FreeBitmap(); }

Class_ID PlainBitmapMap::ClassID() { return kPlainBitmapMapClassId; }
SuperClassId PlainBitmapMap::SuperClassID() { return kTexmapSuperClassId; }
void PlainBitmapMap::GetClassDisplayName(CStr& className) { className = kPlainBitmapMapClassName; }

int PlainBitmapMap::NumRefs() { return kReferenceCount; }

ReferenceTarget* PlainBitmapMap::GetReference(int i) {
  if (i == kGeneratorRef) return generator;
  if (i == kOutputStageRef) return outputStage;
  return nullptr;
}

void PlainBitmapMap::SetReference(int i, ReferenceTarget* target) {
  // The cast gives null for a target of another type as well as for null, so either one empties
  // the slot. Other indices are ignored.
  if (i == kGeneratorRef) generator = dynamic_cast<UVGen*>(target);
  if (i == kOutputStageRef) outputStage = dynamic_cast<TextureOutput*>(target);
}

int PlainBitmapMap::SubAnimatableCount() { return kReferenceCount; }
Animatable* PlainBitmapMap::SubAnimatable(int i) { return GetReference(i); }

CStr PlainBitmapMap::SubAnimName(int i) {
  if (i == kGeneratorRef) return "Coordinates";
  if (i == kOutputStageRef) return "Output";
  return CStr();
}

// The sub-animatables are the references themselves, in the same order, so the numbers match.
int PlainBitmapMap::SubAnimatableToReference(int subNum) { return subNum; }

ReferenceAnswer PlainBitmapMap::OnReferenceChanged(Interval, ReferenceTarget*, PartSelector&,
                                           ReferenceMessage message) {
  // An emptied validity makes the next Update ask the generator and output stage again instead of
  // using the remembered interval.
  if (message == kRefMsgChange) validity.SetEmpty();
  return kRefSucceed;
}

// Copies the settings and clones both references, which take the place of the defaults made by the
// constructor. The bitmap is not copied: each map deletes its own in FreeBitmap, so a shared one
// would be deleted twice. The copy loads its image when it is asked for a frame.
ReferenceTarget* PlainBitmapMap::Clone(RemapDir& remap) {
  auto* copy = new PlainBitmapMap();
  copy->MtlBase::operator=(*this);
  copy->ReplaceReference(kGeneratorRef, remap.CloneTarget(generator));
  copy->ReplaceReference(kOutputStageRef, remap.CloneTarget(outputStage));
  copy->bitmapInfo = bitmapInfo;
  copy->startTime = startTime;
  copy->playbackRate = playbackRate;
  copy->filterMode = filterMode;
  copy->alphaSource = alphaSource;
  copy->endCondition = endCondition;
  copy->monoOutput = monoOutput;
  copy->spareFlag1 = spareFlag1;
  copy->spareFlag2 = spareFlag2;
  return copy;
}

// Answers 1 when the command was carried out and 0 for any other. The image description stays, so
// the next LoadFrameForTime loads the image again.
int PlainBitmapMap::HostCommand(int command, uintptr_t) {
  if (command != kHostCommandReleaseBitmaps) return 0;
  FreeBitmap();
  return 1;
}

CStr PlainBitmapMap::GetFullName() {
  CStr file;
  // Only the file part of the path goes into the name; the null says that the folder part is not
  // wanted.
  SplitPathFile(CStr(bitmapInfo.Name()), nullptr, &file);
  CStr full;
  full.printf("%s  ( %s ) %s", GetName().data(), kPlainBitmapMapClassName, file.data());
  return full;
}

uint32_t PlainBitmapMap::Requirements(int subMaterial) {
  return generator != nullptr ? generator->Requirements(subMaterial) : 0;
}

void PlainBitmapMap::Update(TimeTicks t, Interval& valid) {
  // While t lies in the remembered interval the parts are not asked again. Otherwise the interval
  // starts out infinite, and each part may narrow it.
  if (!validity.InInterval(t)) {
    validity.SetInfinite();
    if (generator != nullptr) generator->Update(t, validity);
    if (outputStage != nullptr) outputStage->Update(t, validity);
  }
  // A sequence may show another frame at any other time, and a map without a bitmap may have one
  // by then, so both hold for t alone. A still image, with equal first and last frames, keeps the
  // interval from its parts.
  if (bitmap == nullptr || bitmapInfo.firstFrame != bitmapInfo.lastFrame) {
    validity.SetInstant(t);
  }
  valid = validity;
}

Interval PlainBitmapMap::Validity(TimeTicks t) {
  // Only there because Update needs somewhere to write; the answer comes from the validity that
  // Update leaves behind.
  Interval scratch;
  Update(t, scratch);
  return validity;
}

void PlainBitmapMap::Reset() {
  if (generator != nullptr) {
    generator->Reset();
    // Must follow the generator's Reset, which in the default generator puts the blur back to 1
    // rather than to this map's own value.
    generator->SetFloatParameter(kPlainMapGeneratorBlur, 0);
  }
  if (outputStage != nullptr) outputStage->Reset();
  filterMode = kPlainFilterPyramidal;
  alphaSource = kPlainAlphaImage;
  monoOutput = 0;
  validity.SetEmpty();
  // Dropping the bitmap comes before the notification, so dependents that react at once find the
  // map already in its reset state.
  FreeBitmap();
  NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange);
}

void PlainBitmapMap::EnumAuxFiles(NameEnumCallback& callback, uint32_t flags) {
  bitmapInfo.EnumAuxFiles(callback, flags);
}

void PlainBitmapMap::CoordinateTransform(AffineTransform& m) {
  if (generator != nullptr) generator->Transform(m);
}

int PlainBitmapMap::TilingFlags() {
  return generator != nullptr ? generator->GeneratorTilingFlags() : 0;
}

void PlainBitmapMap::InitializeForSlot(int slotType) {
  if (generator == nullptr) return;
  // The blur is set again here, so a generator that was put in place of the default one gets this
  // map's value too.
  generator->SetFloatParameter(kPlainMapGeneratorBlur, 0);
  generator->Initialize(slotType);
}

void PlainBitmapMap::SetOutputLevel(TimeTicks t, float level) {
  if (outputStage != nullptr) outputStage->SetOutputLevel(t, level);
}

int PlainBitmapMap::LoadMapFiles(TimeTicks t) {
  LoadFrameForTime(t);
  return 1;
}

// Builds the timing afresh on each call, so a changed start time, rate, end condition or tick
// count takes effect at the next one.
int32_t PlainBitmapMap::FrameForTime(TimeTicks t) const {
  SequenceTiming timing{startTime, playbackRate, endCondition, bitmapInfo.firstFrame,
                        bitmapInfo.lastFrame};
  // The qualified name is needed: inside the class the plain name finds this method, which hides
  // the free function.
  return minihost::FrameForTime(timing, t, GetTicksPerFrame());
}

// Makes sure the bitmap is loaded and stands at the frame for t, then points the samplers at it.
// It answers kBmmNoFile when neither a file nor a device is named, and the manager's status when
// loading gives no bitmap. Later calls reuse the bitmap and only move it between frames.
BitmapStatus PlainBitmapMap::LoadFrameForTime(TimeTicks t) {
  if (bitmapInfo.Name()[0] == '\0' && bitmapInfo.Device()[0] == '\0') return kBmmNoFile;
  BitmapStatus status = kBmmOk;
  if (bitmap == nullptr) {
    // Set before Load, so that the manager is asked for the frame that is needed first.
    bitmapInfo.currentFrame = FrameForTime(t);
    {
      SilentManager silent;
      bitmap = TheManager->Load(&bitmapInfo, &status);
    }
    if (bitmap == nullptr) return status;
    // Read back from the description, which Load received by pointer and may have changed; the
    // frame test below then compares with what it holds now.
    loadedFrame = bitmapInfo.currentFrame;
    bitmap->SetFilter(HostFilterCodeOf(filterMode));
    // An image without alpha shows opaque under "image alpha", as the field texture shows it.
    if ((bitmapInfo.flags & kBitmapInfoHasAlpha) == 0 && alphaSource == kPlainAlphaImage) {
      // This changes the map's own setting, so GetAlphaSource and Save report it as well. It has
      // to happen before PointSamplers hands the source to the colour sampler.
      alphaSource = kPlainAlphaNone;
    }
  }
  // Computed again after a load, since the description's frame range may have been filled in by
  // it.
  int32_t frame = FrameForTime(t);
  if (frame != loadedFrame) {
    bitmapInfo.currentFrame = frame;
    SilentManager silent;
    status = bitmap->GoTo(&bitmapInfo);
    bitmapInfo.flags |= kBitmapInfoFrameMoved;
    loadedFrame = frame;
  }
  PointSamplers();
  return status;
}

// Has to run after every change of the bitmap or the alpha source, as the samplers do not look at
// the map's fields themselves. Only the colour sampler is told the alpha source.
void PlainBitmapMap::PointSamplers() {
  colorSampler.SetBitmap(bitmap);
  colorSampler.SetAlphaSource(alphaSource);
  alphaSampler.SetBitmap(bitmap);
}

// Calling it again does nothing, as the pointer is cleared. The samplers are pointed at null
// straight away, since they would otherwise go on using the deleted bitmap.
void PlainBitmapMap::FreeBitmap() {
  if (bitmap == nullptr) return;
  bitmap->DeleteThis();
  bitmap = nullptr;
  PointSamplers();
}

RgbaColor PlainBitmapMap::EvaluateColor(ShadingContext& sc) {
  // An identifier of 0 means that the map has none, and the context keeps the one it came with.
  if (Identifier() != 0) sc.identifier = Identifier();
  if (sc.mapsEnabled == 0) return kMapsOffColor;
  // Without a bitmap, or without the generator and output stage to look it up through, there
  // is no image to show.
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return kNoImageColor;
  RgbaColor c = generator->LookupColor(sc, &colorSampler, FilterFlag());
  return outputStage->FilterColor(c);
}

float PlainBitmapMap::EvaluateMono(ShadingContext& sc) {
  if (Identifier() != 0) sc.identifier = Identifier();
  // Without an image the answer is a plain 0 that does not pass through the output stage, so an
  // offset or inversion there does not show.
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return 0.0f;
  float m = generator->LookupMono(sc, MonoSampler(), FilterFlag());
  return outputStage->FilterFloat(m);
}

// Turns the slopes of the mono value into a vector along the surface: slopes of 3 and -2 become
// 0.03 and -0.02, which weigh the two surface vectors. With vectors (1, 0, 0) and (0, 1, 0) that
// gives (0.03, -0.02, 0), and a default output stage with amount 0.5 halves it to (0.015, -0.01,
// 0).
Vector3 PlainBitmapMap::EvaluateNormalPerturbation(ShadingContext& sc) {
  if (Identifier() != 0) sc.identifier = Identifier();
  if (bitmap == nullptr || generator == nullptr || outputStage == nullptr) return {};
  Vector3 alongU, alongV;
  generator->SurfaceVectors(sc, alongU, alongV);
  Vector3 d = generator->LookupDerivative(sc, MonoSampler(), FilterFlag());
  float a = d.x * kPerturbationScale;
  float b = d.y * kPerturbationScale;
  Vector3 p{a * alongU.x + b * alongV.x, a * alongU.y + b * alongV.y,
           a * alongU.z + b * alongV.z};
  return outputStage->FilterVector(p);
}

IOResult PlainBitmapMap::Save(ISave* isave) {
  isave->BeginChunk(kPlainBaseChunk);
  IOResult result = MtlBase::Save(isave);
  // The chunk is closed before the result is tested, so begin and end stay paired when the base
  // data fails to save.
  isave->EndChunk();
  if (result != kIoOk) return result;
  isave->BeginChunk(kPlainBitmapInfoChunk);
  result = bitmapInfo.Save(isave);
  isave->EndChunk();
  if (result != kIoOk) return result;
  StoredPlainSettings stored{filterMode, alphaSource, endCondition, monoOutput,
                             spareFlag1, spareFlag2,  startTime,    playbackRate};
  return scene::WriteValueChunk(*isave, kPlainSettingsChunk, stored);
}

// Reads the chunks by id, so their order does not matter. Only the description and settings come
// in here; the image itself waits for LoadFrameForTime.
IOResult PlainBitmapMap::Load(ILoad* iload) {
  return scene::ReadChildChunks(*iload, [&](uint16_t id) {
    IOResult result = kIoOk;
    switch (id) {
      case kPlainBaseChunk:
        result = MtlBase::Load(iload);
        break;
      case kPlainBitmapInfoChunk:
        result = bitmapInfo.Load(iload);
        break;
      case kPlainSettingsChunk: {
        StoredPlainSettings stored{};
        result = scene::ReadValue(*iload, stored);
        // The settings are taken over only when the whole value was read, so a failed read leaves
        // the map's own values in place.
        if (result == kIoOk) {
          filterMode = stored.filterMode;
          alphaSource = stored.alphaSource;
          endCondition = stored.endCondition;
          monoOutput = stored.monoOutput;
          spareFlag1 = stored.spareFlag1;
          spareFlag2 = stored.spareFlag2;
          startTime = stored.startTime;
          playbackRate = stored.playbackRate;
        }
        break;
      }
      default:  // chunks of other map classes (a field-order preset) mean nothing here
        break;
    }
    return result;
  });
}

void PlainBitmapMap::SetFilterMode(int mode) {
  filterMode = mode;
  // A bitmap already loaded is told at once; otherwise LoadFrameForTime passes the mode on when it
  // loads one.
  if (bitmap != nullptr) bitmap->SetFilter(HostFilterCodeOf(mode));
}

void PlainBitmapMap::SetAlphaSource(int source) {
  alphaSource = source;
  PointSamplers();
}

void PlainBitmapMap::SetEndCondition(int condition) { endCondition = condition; }
void PlainBitmapMap::SetMonoOutput(int alpha) { monoOutput = alpha; }
void PlainBitmapMap::SetSpareFlag1(int value) { spareFlag1 = value; }
void PlainBitmapMap::SetSpareFlag2(int value) { spareFlag2 = value; }
void PlainBitmapMap::SetMapName(const char* fileName) { bitmapInfo.SetName(fileName); }
void PlainBitmapMap::SetStartTime(TimeTicks t) { startTime = t; }
void PlainBitmapMap::SetPlaybackRate(float rate) { playbackRate = rate; }
int PlainBitmapMap::GetFilterMode() { return filterMode; }
int PlainBitmapMap::GetAlphaSource() { return alphaSource; }
int PlainBitmapMap::GetEndCondition() { return endCondition; }
int PlainBitmapMap::GetMonoOutput(int) { return monoOutput; }
int PlainBitmapMap::GetSpareFlag1(int) { return spareFlag1; }
int PlainBitmapMap::GetSpareFlag2(int) { return spareFlag2; }

const char* PlainBitmapMap::GetMapName() {
  // The text is kept in a member because the caller gets a bare pointer, which a local string
  // would leave dangling. The next call assigns the member again, so a caller that needs the name
  // longer should copy it.
  mapNameText = bitmapInfo.Name();
  return mapNameText.data();
}

TimeTicks PlainBitmapMap::GetStartTime() { return startTime; }
float PlainBitmapMap::GetPlaybackRate() { return playbackRate; }
UVGen* PlainBitmapMap::GetGenerator() { return generator; }
TextureOutput* PlainBitmapMap::GetOutputStage() { return outputStage; }

}  // namespace minihost

// VideoFieldMap: construction, reset, cloning, destruction, identity, and the requests it
// answers from its own fields.
#include "texture/Kestrum.h"

#include "host/cstr.h"
#include "host/reference.h"
#include "module/boundary.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/editor_link.h"
#include "texture/loaded_frame_registry.h"

namespace {

constexpr const char kFullNameFormat[] = "%s  ( %s ) %s";

CStr ClassDisplayName() { return CStr(LoadResourceText(IDS_CLASS_NAME)); }

}  // namespace

CStr DisplayFileName(const BitmapInfo& info) {
  CStr full(info.Name()[0] != '\0' ? info.Name() : info.Device());
  CStr file;
  SplitPathFile(full, nullptr, &file);
  return file;
}

VideoFieldMap::VideoFieldMap() {
  // The reset makes the default generator and output stage; while constructing it frees
  // nothing and notifies nobody. A failure here fails the construction.
  constructing = 1;
  ResetToDefaults();
}

VideoFieldMap::~VideoFieldMap() {
  // Only this texture's own entry leaves the registry: an entry of the same name belongs to
  // another texture that shows the same file.
  if (registryEntry != nullptr) LoadedFrameRegistry::Instance().RemoveEntry(registryEntry);
  registryEntry = nullptr;
  DiscardDisplayHandle();
  FreeBitmap();
}

Class_ID VideoFieldMap::ClassID() { return kVideoFieldMapClassId; }

SuperClassId VideoFieldMap::SuperClassID() { return kTexmapSuperClassId; }

void VideoFieldMap::GetClassDisplayName(CStr& className) {
  AtBoundary([&] { className = ClassDisplayName(); });
}

void VideoFieldMap::DeleteThis() { delete this; }

void VideoFieldMap::Reset() {
  AtBoundary([this] { ResetToDefaults(); });
}

void VideoFieldMap::ResetToDefaults() {
  if (generator != nullptr) {
    generator->Reset();
  } else if (UVGen* fresh = GetNewDefaultUVGen()) {
    ReplaceReference(kGeneratorRef, fresh, true);
  }
  if (UVGen* current = GetGenerator()) current->SetFloatParameter(kDefaultGeneratorBlur, 0);

  if (outputStage != nullptr) {
    outputStage->Reset();
  } else if (TextureOutput* fresh = GetNewDefaultTextureOutput()) {
    ReplaceReference(kOutputStageRef, fresh, true);
  }

  // The image, its timing and field order stay: a reset clears only how lookups read it.
  settings.lookup = LookupSettings{};
  validity.SetEmpty();

  if (constructing == 0) {
    FreeBitmap();
    NotifyTextureChanged();
    if (openEditor != nullptr) {
      if (MaterialEditorInterface* materialEditor = openEditor->MaterialEditor()) {
        materialEditor->NotifyMaterialChanged();
      }
    }
  }
  constructing = 0;
}

// A copy that cannot be made whole is not made: the answer is null.
ReferenceTarget* VideoFieldMap::Clone(RemapDir& remap) {
  VideoFieldMap* copy = nullptr;
  ReferenceTarget* made = AtBoundary<ReferenceTarget*>(nullptr, [&]() -> ReferenceTarget* {
    copy = new VideoFieldMap();
    static_cast<MtlBase&>(*copy) = *this;
    // A part this texture lacks is not cloned: the copy keeps its own default. A clone the
    // remap directory could not make leaves the default in place as well.
    if (generator != nullptr) {
      if (ReferenceTarget* generatorCopy = remap.CloneTarget(generator)) {
        copy->ReplaceReference(kGeneratorRef, generatorCopy, true);
      }
    }
    if (outputStage != nullptr) {
      if (ReferenceTarget* outputCopy = remap.CloneTarget(outputStage)) {
        copy->ReplaceReference(kOutputStageRef, outputCopy, true);
      }
    }
    // The copy shows the same image on the same time line as its source: same start, same
    // rate. It loads its own bitmap when it is first asked for one.
    copy->AssignSettings(settings);
    return copy;
  });
  if (made == nullptr && copy != nullptr) copy->DeleteThis();
  return made;
}

CStr VideoFieldMap::GetFullName() {
  return AtBoundary(CStr(), [this] {
    CStr className = ClassDisplayName();
    CStr fileName = DisplayFileName(settings.file);
    CStr full;
    full.printf(kFullNameFormat, GetName().data(), className.data(), fileName.data());
    return full;
  });
}

void VideoFieldMap::EnumAuxFiles(NameEnumCallback& callback, uint32_t flags) {
  AtBoundary([&] { settings.file.EnumAuxFiles(callback, flags); });
}

int VideoFieldMap::HostCommand(int command, uintptr_t) {
  if (command != kHostCommandReleaseBitmaps) return 0;
  AtBoundary([this] { FreeBitmap(); });
  return 1;
}

int VideoFieldMap::RenderBegin(TimeTicks, uint32_t) { return 1; }

int VideoFieldMap::RenderEnd(TimeTicks) { return 1; }

// The texture in the host's reference system: its references and sub-animatables, the change
// messages it sends and receives, its validity, the requests it passes on to the coordinate
// generator and the output stage, and the creation of its editor.
#include "host/assert.h"
#include "host/reference.h"
#include "module/boundary.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"
#include "texture/editor_link.h"

namespace {

constexpr int kReferenceCount = 2;
constexpr int kLegacyReferenceCount = 3;
constexpr int kSubAnimCount = 2;
// The one row of the parameter-name table: the generator's blur.
constexpr int32_t kBlurParamIndex = 0;

}  // namespace

int VideoFieldMap::NumRefs() { return legacyLayout != 0 ? kLegacyReferenceCount : kReferenceCount; }

ReferenceTarget* VideoFieldMap::GetReference(int i) {
  switch (i) {
    case kGeneratorRef: return generator;
    case kOutputStageRef: return outputStage;
    default: return nullptr;
  }
}

void VideoFieldMap::SetReference(int i, ReferenceTarget* target) {
  // A target of the wrong class (a damaged scene) is stored as none rather than called as what
  // it is not.
  const int outputIndex = legacyLayout != 0 ? kLegacyOutputStageRef : kOutputStageRef;
  if (i == kGeneratorRef) {
    generator = dynamic_cast<UVGen*>(target);
  } else if (i == outputIndex) {
    outputStage = dynamic_cast<TextureOutput*>(target);
  }
}

int VideoFieldMap::SubAnimatableCount() { return kSubAnimCount; }

Animatable* VideoFieldMap::SubAnimatable(int i) {
  switch (i) {
    case kGeneratorRef: return generator;
    case kOutputStageRef: return outputStage;
    default: AtBoundary([] { HOST_ASSERT_FAILED(); }); return nullptr;
  }
}

CStr VideoFieldMap::SubAnimName(int i) {
  return AtBoundary(CStr(), [i] {
    switch (i) {
      case kGeneratorRef: return CStr(LoadResourceText(IDS_COORDINATES));
      case kOutputStageRef: return CStr(LoadResourceText(IDS_OUTPUT));
      default: HOST_ASSERT_FAILED(); return CStr();
    }
  });
}

int VideoFieldMap::SubAnimatableToReference(int subNum) { return subNum; }

void VideoFieldMap::NotifyTextureChanged() {
  NotifyDependents(Interval::Forever(), kAllParts, kRefMsgChange, kAllSuperClasses, true,
                   nullptr);
}

ReferenceAnswer VideoFieldMap::OnReferenceChanged(Interval, ReferenceTarget* changed,
                                                  PartSelector& part, ReferenceMessage message) {
  // A message that cannot be answered in full lets the others go on.
  return AtBoundary(kRefSucceed, [&] { return AnswerReferenceMessage(changed, part, message); });
}

ReferenceAnswer VideoFieldMap::AnswerReferenceMessage(ReferenceTarget* changed, PartSelector& part,
                                                      ReferenceMessage message) {
  switch (message) {
    case kRefMsgChange: {
      validity.SetEmpty();
      const bool ownPart = changed == generator || changed == outputStage;
      if (!ownPart && openEditor != nullptr) openEditor->InvalidateControls();
      return kRefSucceed;
    }
    case kRefMsgGetParamName: {
      auto* query = reinterpret_cast<ParamNameQuery*>(part);
      if (query != nullptr && query->index == kBlurParamIndex) {
        query->name = LoadResourceText(IDS_BLUR);
      }
      return kRefStop;
    }
    case kRefMsgGetParamDim: {
      auto* query = reinterpret_cast<ParamDimensionQuery*>(part);
      if (query != nullptr && query->index == kBlurParamIndex) query->dimension = stdPercentDim;
      return kRefStop;
    }
    case kRefMsgDisplayChanged:
      DiscardDisplayHandle();
      return kRefSucceed;
    default:
      return kRefSucceed;
  }
}

void VideoFieldMap::Update(TimeTicks t, Interval& valid) {
  AtBoundary([&] { UpdateValidity(t, valid); });
}

void VideoFieldMap::UpdateValidity(TimeTicks t, Interval& valid) {
  if (!validity.InInterval(t)) {
    validity.SetInfinite();
    if (generator != nullptr) generator->Update(t, validity);
    if (outputStage != nullptr) outputStage->Update(t, validity);
  }
  // A sequence changes with every frame, and without an image there is nothing to keep: both
  // hold only at the instant asked for.
  if (bitmap == nullptr || settings.file.firstFrame != settings.file.lastFrame) {
    validity.SetInstant(t);
  }
  valid = validity;
}

Interval VideoFieldMap::Validity(TimeTicks t) {
  Interval scratch = Interval::Forever();
  Update(t, scratch);
  return validity;
}

uint32_t VideoFieldMap::Requirements(int subMaterial) {
  return AtBoundary(0u, [&] {
    return generator != nullptr ? generator->Requirements(subMaterial) : 0u;
  });
}

void VideoFieldMap::CoordinateTransform(AffineTransform& m) {
  AtBoundary([&] {
    if (generator != nullptr) generator->Transform(m);
  });
}

int VideoFieldMap::TilingFlags() {
  return AtBoundary(0, [this] {
    return generator != nullptr ? generator->GeneratorTilingFlags() : 0;
  });
}

void VideoFieldMap::InitializeForSlot(int slotType) {
  AtBoundary([&] {
    UVGen* current = GetGenerator();
    if (current == nullptr) return;
    current->SetFloatParameter(kDefaultGeneratorBlur, 0);
    current->Initialize(slotType);
  });
}

void VideoFieldMap::SetOutputLevel(TimeTicks t, float level) {
  AtBoundary([&] {
    if (outputStage != nullptr) outputStage->SetOutputLevel(t, level);
  });
}

// Whether the files could be loaded is not answered here: a failure leaves them unloaded, and
// the next request for a frame tries again.
int VideoFieldMap::LoadMapFiles(TimeTicks t) {
  AtBoundary([&] { LoadFrameForTime(t); });
  return 1;
}

// An editor that cannot be made whole is not made: the answer is null.
ParamEditor* VideoFieldMap::CreateEditor(HWND editorWindow, MaterialEditorInterface* editor) {
  return AtBoundary<ParamEditor*>(nullptr, [&]() -> ParamEditor* {
    VideoFieldMapEditorLink* link = CreateVideoFieldMapEditor(editorWindow, editor, this);
    if (link == nullptr) return nullptr;
    openEditor = link;
    return link->AsParamEditor();
  });
}

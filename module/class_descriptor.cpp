// The one class descriptor: how the host learns about VideoFieldMap and creates it.
#include "host/mtlbase.h"
#include "module/boundary.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

namespace {

class VideoFieldMapClassDesc final : public ClassDescriptor {
 public:
  int IsOfferedToUsers() override { return 1; }

  // A texture that cannot be made answers null.
  Animatable* Create(int) override {
    return AtBoundary<Animatable*>(nullptr, [] { return new VideoFieldMap(); });
  }

  const char* ClassName() override {
    return AtBoundary<const char*>("", [] {
      const char* name = LoadResourceText(IDS_CLASS_NAME);
      return name != nullptr ? name : "";
    });
  }

  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  Class_ID ClassID() override { return kVideoFieldMapClassId; }
  const char* Category() override { return TEXMAP_CAT_2D; }
};

VideoFieldMapClassDesc videoFieldMapClassDesc;

}  // namespace

ClassDescriptor* VideoFieldMapClassDescriptor() { return &videoFieldMapClassDesc; }

// The one class descriptor: how the host learns about VideoFieldMap and creates it.
#include <new>

#include "host/mtlbase.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

namespace {

class VideoFieldMapClassDesc final : public ClassDescriptor {
 public:
  int IsOfferedToUsers() override { return 1; }

  Animatable* Create(int) override {
    // No exception may reach the host: a texture that cannot be made answers null.
    try {
      return new VideoFieldMap();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

  const char* ClassName() override {
    const char* name = LoadResourceText(IDS_CLASS_NAME);
    return name != nullptr ? name : "";
  }

  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  Class_ID ClassID() override { return kVideoFieldMapClassId; }
  const char* Category() override { return TEXMAP_CAT_2D; }
};

VideoFieldMapClassDesc videoFieldMapClassDesc;

}  // namespace

ClassDescriptor* VideoFieldMapClassDescriptor() { return &videoFieldMapClassDesc; }

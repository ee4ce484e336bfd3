/*
 * Makes the plain bitmap map known to the class registry through one static descriptor, which
 * creates maps on request. A static object's constructor does the registering during static
 * initialization.
 */
#include "minihost/plainmap/plain_map_class.h"

#include <new>

#include "host/mtlbase.h"
#include "minihost/core/class_registry.h"
#include "minihost/plainmap/plain_bitmap_map.h"

namespace minihost {

namespace {

// Host-internal: made on request (render --map-class plain, or a scene), not offered to users.
class PlainBitmapMapDesc final : public ClassDescriptor {
 public:
  int IsOfferedToUsers() override { return 0; }
  // The non-throwing new answers null when memory runs out, so callers must check the result.
  Animatable* Create(int) override { return new (std::nothrow) PlainBitmapMap(); }
  const char* ClassName() override { return kPlainBitmapMapClassName; }
  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  Class_ID ClassID() override { return kPlainBitmapMapClassId; }
  const char* Category() override { return TEXMAP_CAT_2D; }
};

PlainBitmapMapDesc descriptor;

// Must stay below descriptor: statics of one source file are constructed in order, and the
// registry is handed descriptor's address.
struct Registrar {
  Registrar() { RegisterPlainMapClass(); }
} registrar;

}  // namespace

ClassDescriptor* PlainBitmapMapClassDesc() { return &descriptor; }

void RegisterPlainMapClass() { RegisterClass(&descriptor, nullptr); }

}  // namespace minihost

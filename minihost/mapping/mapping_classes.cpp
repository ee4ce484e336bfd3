#include "minihost/mapping/mapping_classes.h"

#include <new>

#include "minihost/core/class_registry.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"

namespace minihost {

namespace {

constexpr const char* kHostCategory = "";

// A descriptor of a host class that users do not create on their own: the maps make them.
template <typename Object>
class HostObjectDesc final : public ClassDescriptor {
 public:
  HostObjectDesc(const char* className, Class_ID classId, SuperClassId superClassId)
      : name(className), id(classId), superId(superClassId) {}
  int IsOfferedToUsers() override { return 0; }
  Animatable* Create(int) override { return new (std::nothrow) Object(); }
  const char* ClassName() override { return name; }
  SuperClassId SuperClassID() override { return superId; }
  Class_ID ClassID() override { return id; }
  const char* Category() override { return kHostCategory; }

 private:
  const char* name;
  Class_ID id;
  SuperClassId superId;
};

HostObjectDesc<DefaultUVGen> generatorDesc("Coordinates", kDefaultUVGenClassId,
                                           kUVGenSuperClassId);
HostObjectDesc<DefaultTextureOutput> outputStageDesc("Output", kDefaultTextureOutputClassId,
                                                     kTextureOutputSuperClassId);

// Registers the classes when the library loads, before any scene can ask for them.
struct Registrar {
  Registrar() { RegisterMappingClasses(); }
} registrar;

}  // namespace

ClassDescriptor* DefaultUVGenClassDesc() { return &generatorDesc; }
ClassDescriptor* DefaultTextureOutputClassDesc() { return &outputStageDesc; }

void RegisterMappingClasses() {
  // A class registered already is refused and kept as it is.
  RegisterClass(&generatorDesc, nullptr);
  RegisterClass(&outputStageDesc, nullptr);
}

}  // namespace minihost

#include "bench/module_setup.h"

#include <stdexcept>

#include "host/plugin.h"
#include "minihost/core/host_module.h"
#include "minihost/plainmap/plain_map_class.h"
#include "module/module.h"

namespace bench {
namespace {

// The module's record and its DLL entry run once, before the first texture.
void AttachLinkedModule() {
  static HINSTANCE module = [] {
    HINSTANCE m = minihost::MakeStaticModule(PluginResourceData, "kestrum.dlt", DllMain);
    DllMain(m, DLL_PROCESS_ATTACH, nullptr);
    return m;
  }();
  (void)module;
}

}  // namespace

FieldTexturePtr NewFieldTexture() {
  AttachLinkedModule();
  auto* texture = dynamic_cast<VideoFieldMap*>(VideoFieldMapClassDescriptor()->Create(0));
  if (texture == nullptr) throw std::runtime_error("the module's descriptor made no texture");
  return FieldTexturePtr(texture);
}

PlainMapPtr NewPlainMap() {
  auto* map =
      dynamic_cast<minihost::PlainBitmapMap*>(minihost::PlainBitmapMapClassDesc()->Create(0));
  if (map == nullptr) throw std::runtime_error("the plain map's descriptor made no map");
  return PlainMapPtr(map);
}

}  // namespace bench

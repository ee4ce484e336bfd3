// The four functions through which the host learns what the module offers. They answer constants
// and the one class descriptor, so none of them can meet a failure.
#include "host/plugin.h"
#include "module/module.h"

namespace {

constexpr const char kModuleDescription[] = " Vornak ";
constexpr int kClassCount = 1;

}  // namespace

extern "C" {

PLUGIN_EXPORT const char* LibDescription() { return kModuleDescription; }

PLUGIN_EXPORT int LibNumberClasses() { return kClassCount; }

PLUGIN_EXPORT ClassDescriptor* LibClassDesc(int i) {
  return i == 0 ? VideoFieldMapClassDescriptor() : nullptr;
}

PLUGIN_EXPORT uint32_t LibVersion() { return kPluginInterfaceVersion; }

}

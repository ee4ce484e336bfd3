// The plug-in module linked into a test, benchmark or fuzz program, set up as the host sets up a
// loaded one: a module record that carries its compiled resources, and its DLL entry function
// run once. Header-only so that the references to the module's symbols come from the program's
// own objects, and the linker takes them from the module's static library.
#pragma once

#include "host/plugin.h"
#include "host/win32.h"
#include "minihost/core/class_registry.h"
#include "minihost/mapping/mapping_classes.h"
#include "minihost/modules/host_module.h"

namespace testing_support {

// The same handle on every call; the module's ModuleInstance() answers it too.
inline HINSTANCE LinkedKestrumModule() {
  static HINSTANCE module = [] {
#if defined(_WIN32)
    // On Windows the test program itself carries the module's resources, compiled by windres.
    HINSTANCE m = GetModuleHandleA(nullptr);
#else
    HINSTANCE m = minihost::MakeStaticModule(PluginResourceData, "kestrum.dlt", DllMain);
#endif
    DllMain(m, DLL_PROCESS_ATTACH, nullptr);
    return m;
  }();
  return module;
}

// The linked module's classes and the host's own mapping classes registered with the host, so
// that scene files can make them; once per process.
inline void RegisterLinkedModuleClasses() {
  static const bool registered = [] {
    HINSTANCE module = LinkedKestrumModule();
    for (int i = 0; i < LibNumberClasses(); ++i) minihost::RegisterClass(LibClassDesc(i), module);
    minihost::RegisterMappingClasses();
    return true;
  }();
  (void)registered;
}

}  // namespace testing_support

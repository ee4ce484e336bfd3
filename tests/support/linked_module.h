// The plug-in module linked into a test program, set up as the host sets up a loaded one: a
// module record that carries its compiled resources, and its DLL entry function run once.
// Header-only so that the references to the module's symbols come from the test's own objects.
#pragma once

#include "host/plugin.h"
#include "host/win32.h"
#include "minihost/core/host_module.h"

namespace testing_support {

// The same handle on every call; the module's ModuleInstance() answers it too.
inline HINSTANCE LinkedKestrumModule() {
  static HINSTANCE module = [] {
    HINSTANCE m = minihost::MakeStaticModule(PluginResourceData, "kestrum.dlt", DllMain);
    DllMain(m, DLL_PROCESS_ATTACH, nullptr);
    return m;
  }();
  return module;
}

}  // namespace testing_support

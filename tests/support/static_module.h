// The plug-in module linked statically into a test program, attached once as the host attaches
// a loaded one. Header-only, so that the references to the module's DllMain and resources come
// from the test's own objects and the linker takes them from the module's static library.
#pragma once

#include "host/win32.h"
#include "tests/support/linked_module.h"

namespace testing_support {

// The linked module's instance handle, after its DllMain ran once for the process attach.
inline HINSTANCE EnsureStaticModuleAttached() { return LinkedKestrumModule(); }

}  // namespace testing_support

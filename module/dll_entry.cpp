// The DLL entry function: remembers the instance handle and initialises the controls once.
#include "host/custcont.h"
#include "host/plugin.h"
#include "host/win32.h"
#include "module/boundary.h"
#include "module/module.h"

namespace {

HINSTANCE moduleInstance = nullptr;
// Set by the first call of the entry function, whatever its reason; later calls (thread attach
// and detach, process detach) only store the handle again.
int controlsInitialised = 0;

}  // namespace

HINSTANCE ModuleInstance() { return moduleInstance; }

int ModuleControlsInitialised() { return controlsInitialised; }

// A failure while the controls are initialised refuses the load.
extern "C" PLUGIN_ENTRY BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  return AtBoundary<BOOL>(FALSE, [instance] {
    moduleInstance = instance;
    if (controlsInitialised == 0) {
      controlsInitialised = 1;
      InitCustomControls(moduleInstance);
      InitCommonControls();
    }
    return TRUE;
  });
}

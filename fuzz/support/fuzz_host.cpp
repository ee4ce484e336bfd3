#include "fuzz/support/fuzz_host.h"

#include <string>

#include "host/bitmap.h"
#include "host/plugin.h"
#include "minihost/bmm/error_display.h"
#include "minihost/core/class_registry.h"
#include "minihost/core/hold_log.h"
#include "minihost/core/host_module.h"
#include "minihost/core/ticks.h"
#include "minihost/mapping/mapping_classes.h"
#include "minihost/win32/message_box.h"
#include "module/module.h"

namespace fuzzing {

void PrepareFuzzHost() {
  static const bool prepared = [] {
    HINSTANCE module = minihost::MakeStaticModule(PluginResourceData, "kestrum.dlt", DllMain);
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    for (int i = 0; i < LibNumberClasses(); ++i) minihost::RegisterClass(LibClassDesc(i), module);
    minihost::RegisterMappingClasses();
    minihost::bmm::SetBitmapErrorPrinter({});
    TheManager->SetSilentMode(1);
    minihost::SetMessageBoxPrinter({});
    return true;
  }();
  (void)prepared;
}

void ForgetEarlierInputs() {
  minihost::ClearMessageBoxLog();
  minihost::ClearHoldLog();
  minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
}

VideoFieldMap* NewFieldMap() {
  return static_cast<VideoFieldMap*>(VideoFieldMapClassDescriptor()->Create(0));
}

}  // namespace fuzzing

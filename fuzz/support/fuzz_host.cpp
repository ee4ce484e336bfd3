/*
 * Silences the host and registers the texture classes once per process, then clears process-wide
 * host state between inputs.
 */
#include "fuzz/support/fuzz_host.h"

#include <string>

#include "host/bitmap.h"
#include "minihost/bmm/error_display.h"
#include "minihost/core/hold_log.h"
#include "minihost/core/ticks.h"
#include "minihost/ui/message_box.h"
#include "tests/support/linked_module.h"
#include "tests/support/texture_ptr.h"

namespace fuzzing {

void PrepareFuzzHost() {
  static const bool prepared = [] {
    testing_support::RegisterLinkedModuleClasses();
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
  // A scene input may have set its own rate, which would otherwise carry over.
  minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
}

// release() keeps the temporary owning pointer from deleting the texture on return.
VideoFieldMap* NewFieldMap() { return testing_support::NewLinkedTexture().release(); }

}  // namespace fuzzing

// The dialog templates that a loaded module carries in its compiled resources.
#pragma once

#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::ui {

// Template id of module, or null when the module carries none of that number (or no
// resources that can be read).
const DialogTemplate* ModuleDialogTemplate(HINSTANCE module, int id);

}  // namespace minihost::ui

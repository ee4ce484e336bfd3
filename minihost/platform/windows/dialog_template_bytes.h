// The host's own dialog templates (DialogTemplate) as the in-memory DLGTEMPLATE that
// CreateDialogIndirectParamA takes. The reverse, for every platform, is
// minihost/compiled_resources/dialog_template_reading.h.
#pragma once

#include <windows.h>

#include <vector>

#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::windows {

// A DLGTEMPLATE with its items, DWORD-aligned as the system requires. The words stay valid
// while the vector lives.
std::vector<WORD> DialogTemplateBytes(const DialogTemplate& templ);

}  // namespace minihost::windows

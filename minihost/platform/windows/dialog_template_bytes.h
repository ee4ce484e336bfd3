// The host's own dialog templates (DialogTemplate) as the in-memory DLGTEMPLATE that
// CreateDialogIndirectParamA takes, and the reverse, for reading a module's templates.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::windows {

// A DLGTEMPLATE with its items, DWORD-aligned as the system requires. The words stay valid
// while the vector lives.
std::vector<WORD> DialogTemplateBytes(const DialogTemplate& templ);

// Reads a DLGTEMPLATE (not the extended form) of size bytes; nothing when it is malformed or
// runs past size. Predefined control classes come back by name ("BUTTON", "EDIT", "STATIC", ...).
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size);

}  // namespace minihost::windows

// Editors of the host's default coordinate generator and output stage, for their CreateEditor.
#pragma once

#include "host/editor.h"
#include "host/uvgen.h"
#include "host/win32.h"

namespace minihost::ui {

// The editor of generator: a "Coordinates" page. The caller owns it (DeleteEditor).
ParamEditor* CreateGeneratorEditor(UVGen* generator, HWND editorWindow,
                                   MaterialEditorInterface* materialEditor);
// The editor of outputStage: an "Output" page.
ParamEditor* CreateOutputStageEditor(TextureOutput* outputStage, HWND editorWindow,
                                     MaterialEditorInterface* materialEditor);

// Titles of the two pages.
inline constexpr const char* kGeneratorPageTitle = "Coordinates";
inline constexpr const char* kOutputStagePageTitle = "Output";

}  // namespace minihost::ui

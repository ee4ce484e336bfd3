// What the edit command's --list shows: every control of the pages that the plug-in's editor
// added (not the host's own pages of the map's coordinates and output), as a user sees them.
#pragma once

#include <string>

#include "minihost/ui/material_editor.h"

namespace minihost::app {

// For each page a line 'page "TITLE"', then a line per control that has an id:
// ID, name (or "-" where the resource header names none), kind (button, radio, checkbox,
// spinner, edit), state (enabled, disabled, hidden) and value (checked or unchecked; a
// spinner's value; an edit's or a button's text, in quotes).
std::string ListControls(const ui::MaterialEditor& editor);

}  // namespace minihost::app

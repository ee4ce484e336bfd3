// Placeholder until the parameter editor is built: the texture offers no editor yet.
#include "texture/editor_link.h"

VideoFieldMapEditorLink* CreateVideoFieldMapEditor(HWND, MaterialEditorInterface*, VideoFieldMap*) {
  return nullptr;
}

// What the texture calls on its open editor. The editor implements it; the texture knows the
// editor only through this interface.
#pragma once

#include "host/editor.h"
#include "host/win32.h"

class VideoFieldMap;

class VideoFieldMapEditorLink {
 public:
  // Applies the alpha-source rule to the texture and the alpha controls (force: after a new file).
  virtual void UpdateAlphaControls(int force) = 0;
  // Marks the controls stale so the next paint reloads them; nothing while a page handler runs.
  virtual void InvalidateControls() = 0;
  virtual void RefreshControls() = 0;
  virtual MaterialEditorInterface* MaterialEditor() = 0;
  virtual ParamEditor* AsParamEditor() = 0;

 protected:
  ~VideoFieldMapEditorLink() = default;
};

// Makes the editor of texture, with its pages, its controls showing the texture's settings; null
// for a missing material editor or texture. A failure while it is made is thrown, with nothing
// left of the editor. Defined by the editor.
VideoFieldMapEditorLink* CreateVideoFieldMapEditor(HWND editorWindow,
                                                   MaterialEditorInterface* materialEditor,
                                                   VideoFieldMap* texture);

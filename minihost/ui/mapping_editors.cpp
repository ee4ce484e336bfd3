#include "minihost/ui/mapping_editors.h"

#include <new>

#include "minihost/ui/host_object_editor.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {
namespace {

// Template numbers of the host's own pages, outside any module's.
constexpr int kGeneratorTemplateId = 0x7F01;
constexpr int kOutputStageTemplateId = 0x7F02;

// Page size in dialog units, the width of the module pages beside them.
constexpr int kPageWidth = 217;
constexpr int kPageHeight = 20;

// A page with one left-aligned text that names the object's class.
DialogTemplate ObjectPageTemplate(int id) {
  DialogTemplate templ;
  templ.id = id;
  templ.width = kPageWidth;
  templ.height = kPageHeight;
  templ.style = kStyleChild | kStyleVisible;
  templ.fontName = "MS Sans Serif";
  templ.fontSize = 8;
  DialogControl name;
  name.id = kHostObjectNameControl;
  name.windowClass = kStaticClass;
  name.x = 4;
  name.y = 6;
  name.width = kPageWidth - 8;
  name.height = 8;
  name.style = kStyleChild | kStyleVisible | kStyleGroup;
  templ.controls.push_back(name);
  return templ;
}

}  // namespace

ParamEditor* CreateGeneratorEditor(UVGen* generator, HWND, MaterialEditorInterface* editor) {
  return new (std::nothrow) HostObjectEditor(generator, kUVGenSuperClassId, editor,
                                             ObjectPageTemplate(kGeneratorTemplateId),
                                             kGeneratorPageTitle);
}

ParamEditor* CreateOutputStageEditor(TextureOutput* outputStage, HWND,
                                     MaterialEditorInterface* editor) {
  return new (std::nothrow) HostObjectEditor(outputStage, kTextureOutputSuperClassId, editor,
                                             ObjectPageTemplate(kOutputStageTemplateId),
                                             kOutputStagePageTitle);
}

}  // namespace minihost::ui

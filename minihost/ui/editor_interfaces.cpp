// The host's editor interfaces carry their type information and tables here.
#include "host/editor.h"

ParamEditor::~ParamEditor() = default;
MaterialEditorInterface::~MaterialEditorInterface() = default;

#include "minihost/platform/win32_standin/module_templates.h"

#include "minihost/modules/host_module.h"

namespace minihost::ui {

const DialogTemplate* ModuleDialogTemplate(HINSTANCE module, int id) {
  const CompiledResources* resources = ModuleResources(module);
  if (resources == nullptr) return nullptr;
  auto it = resources->dialogs.find(id);
  return it != resources->dialogs.end() ? &it->second : nullptr;
}

}  // namespace minihost::ui

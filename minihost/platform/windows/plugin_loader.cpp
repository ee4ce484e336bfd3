// Loading plug-in modules on Windows: LoadLibrary, whose process attach runs the module's
// DllMain, and the library functions through GetProcAddress; the instance handle is the
// module's own. FreeLibrary unloads.
#include "minihost/modules/plugin_loader.h"

#include <windows.h>

#include <filesystem>

#include "minihost/modules/plugin_registration.h"
#include "minihost/platform/windows/system_message.h"

namespace minihost {
namespace {

HINSTANCE Refuse(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return nullptr;
}

}  // namespace

HINSTANCE LoadPlugin(const std::string& path, std::string* error) {
  // No error dialog of the system's for a module that cannot be loaded: the caller reports it.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD loadError = GetLastError();
  SetErrorMode(previousMode);
  if (module == nullptr) {
    return Refuse(error, path + ": cannot load the module: " + SystemMessage(loadError));
  }
  if (LoadedPluginOf(module) != nullptr) {
    FreeLibrary(module);  // the reference this call took
    return module;
  }
  PluginExports exports;
  std::string missing;
  const ModuleSymbolLookup lookup = [module](const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
  };
  if (!FindPluginExports(lookup, &exports, &missing)) {
    FreeLibrary(module);
    return Refuse(error, path + ": not a plug-in module: missing export " + missing);
  }
  PluginModule plugin;
  plugin.instance = module;
  plugin.path = path;
  plugin.fileName = std::filesystem::path(path).filename().string();
  if (!RegisterPluginClasses(path, exports, module, &plugin, error)) {
    UnregisterModuleClasses(module);
    FreeLibrary(module);
    return nullptr;
  }
  LoadedPluginList().push_back(std::move(plugin));
  return module;
}

bool UnloadPlugin(HINSTANCE module) {
  if (!ForgetLoadedPlugin(module)) return false;
  UnregisterModuleClasses(module);
  FreeLibrary(module);
  return true;
}

// The system calls every loaded module's entry function for each thread that starts and ends.
void AttachThreadToModules() {}
void DetachThreadFromModules() {}

}  // namespace minihost

// Loading plug-in modules with dlopen: the module file checked first, the entry function and the
// resources found beside the library functions, the instance handle made by the host, and the
// entry function called for the process attach and detach as the system would.
#include "minihost/modules/plugin_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "host/plugin.h"
#include "minihost/modules/host_module.h"
#include "minihost/modules/module_file_check.h"
#include "minihost/modules/plugin_registration.h"

namespace minihost {
namespace {

// Closes a dlopen handle unless released: every refused load leaves nothing open.
class OpenLibrary {
 public:
  explicit OpenLibrary(void* h) : handle(h) {}
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;
  ~OpenLibrary() {
    if (handle != nullptr) dlclose(handle);
  }
  void* Get() const { return handle; }
  void* Release() { return std::exchange(handle, nullptr); }

 private:
  void* handle;
};

PluginModule* PluginWithHandle(void* handle) {
  for (PluginModule& plugin : LoadedPluginList()) {
    if (plugin.instance->handle == handle) return &plugin;
  }
  return nullptr;
}

// Detaches a module that attached and removes its record; the caller closes the library.
void Detach(HINSTANCE instance, DllMainFunction dllMain) {
  UnregisterModuleClasses(instance);
  dllMain(instance, DLL_PROCESS_DETACH, nullptr);
  ReleaseModule(instance);
}

HINSTANCE Refuse(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return nullptr;
}

}  // namespace

HINSTANCE LoadPlugin(const std::string& path, std::string* error) {
  std::string unsafe;
  if (!CheckModuleFile(path, &unsafe)) {
    return Refuse(error, path + ": cannot load the module: " + unsafe);
  }
  OpenLibrary library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (library.Get() == nullptr) {
    const char* reason = dlerror();
    return Refuse(error,
                  path + ": cannot load the module: " + (reason != nullptr ? reason : "unknown"));
  }
  if (PluginModule* loaded = PluginWithHandle(library.Get())) return loaded->instance;

  const ModuleSymbolLookup lookup = [&library](const char* name) {
    return dlsym(library.Get(), name);
  };
  PluginExports exports;
  DllMainFunction dllMain = nullptr;
  std::string missing;
  bool found = FindPluginExports(lookup, &exports, &missing);
  found = FindModuleExport(lookup, "DllMain", &dllMain, &missing) && found;
  if (!found) return Refuse(error, path + ": not a plug-in module: missing export " + missing);

  auto record = std::make_unique<HostModule>();
  record->handle = library.Get();
  record->path = path;
  // A module without resources is valid; its string table is just empty.
  record->resources = static_cast<const unsigned char*>(lookup(PLUGIN_RESOURCE_SYMBOL));
  record->dllMain = dllMain;
  HINSTANCE instance = AdoptModule(std::move(record));

  if (!dllMain(instance, DLL_PROCESS_ATTACH, nullptr)) {
    // As the system does for a failed attach: detach at once and unload.
    Detach(instance, dllMain);
    return Refuse(error, path + ": the module's entry function failed");
  }
  PluginModule plugin;
  plugin.instance = instance;
  plugin.path = path;
  plugin.fileName = std::filesystem::path(path).filename().string();
  if (!RegisterPluginClasses(path, exports, instance, &plugin, error)) {
    Detach(instance, dllMain);
    return nullptr;
  }
  library.Release();
  LoadedPluginList().push_back(std::move(plugin));
  return instance;
}

bool UnloadPlugin(HINSTANCE module) {
  if (LoadedPluginOf(module) == nullptr) return false;
  void* handle = module->handle;
  ForgetLoadedPlugin(module);
  Detach(module, module->dllMain);
  dlclose(handle);
  return true;
}

}  // namespace minihost

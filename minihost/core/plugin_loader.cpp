/*
 * Loads plug-in modules from files, registers their classes and unloads them again. LoadPlugin
 * checks the file, opens it, finds its exports, makes its record live, calls its entry function
 * and then registers its classes; a failure at any step undoes the ones before it. A loaded
 * plug-in has an entry in the list here, a record in the module table and an open library handle.
 * Unloading drops them in that order, because the list entry refers to the record and the entry
 * function lives in the library.
 */
#include "minihost/core/plugin_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <utility>

#include "host/plugin.h"
#include "minihost/core/host_module.h"
#include "minihost/core/module_file_check.h"

namespace minihost {
namespace {

using LibDescriptionFunction = const char* (*)();
using LibNumberClassesFunction = int (*)();
using LibClassDescFunction = ClassDescriptor* (*)(int);
using LibVersionFunction = uint32_t (*)();

// The entry points looked up in a module. All but the resources are required.
struct Exports {
  LibDescriptionFunction description = nullptr;
  LibNumberClassesFunction numberClasses = nullptr;
  LibClassDescFunction classDesc = nullptr;
  LibVersionFunction version = nullptr;
  DllMainFunction dllMain = nullptr;
  const unsigned char* resources = nullptr;
};

// A list, so that a pointer to one entry stays valid while others are added or removed; FindPlugin
// hands out such pointers.
std::list<PluginModule>& Plugins() {
  static std::list<PluginModule> plugins;
  return plugins;
}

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
  // Gives the handle up and leaves null behind, so the destructor then closes nothing.
  void* Release() { return std::exchange(handle, nullptr); }

 private:
  void* handle;
};

// Adds the name of an export that is not found to missing, separated by commas: "LibVersion,
// DllMain" when those two are absent.
template <typename Function>
bool FindExport(void* handle, const char* name, Function* function, std::string* missing) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  if (*function == nullptr) {
    if (!missing->empty()) *missing += ", ";
    *missing += name;
  }
  return *function != nullptr;
}

bool FindExports(void* handle, Exports* exports, std::string* missing) {
  bool found = FindExport(handle, "LibDescription", &exports->description, missing);
  // The lookup stands to the left of && so that it runs even after an earlier one failed; the
  // error can then name all the missing exports at once.
  found = FindExport(handle, "LibNumberClasses", &exports->numberClasses, missing) && found;
  found = FindExport(handle, "LibClassDesc", &exports->classDesc, missing) && found;
  found = FindExport(handle, "LibVersion", &exports->version, missing) && found;
  found = FindExport(handle, "DllMain", &exports->dllMain, missing) && found;
  // A module without resources is valid; its string table is just empty.
  exports->resources = static_cast<const unsigned char*>(dlsym(handle, PLUGIN_RESOURCE_SYMBOL));
  return found;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

PluginModule* PluginOf(HINSTANCE module) {
  auto& plugins = Plugins();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [module](const PluginModule& p) { return p.instance == module; });
  return found == plugins.end() ? nullptr : &*found;
}

// dlopen answers the same handle for a library that is already open, so an equal handle means the
// plug-in is loaded. The search follows each entry's instance, so no entry may outlive its record.
PluginModule* PluginWithHandle(void* handle) {
  auto& plugins = Plugins();
  auto found = std::find_if(plugins.begin(), plugins.end(), [handle](const PluginModule& p) {
    return p.instance->handle == handle;
  });
  return found == plugins.end() ? nullptr : &*found;
}

// Detaches a module that attached and removes its record; the caller closes the library.
void Detach(HINSTANCE instance, DllMainFunction dllMain) {
  // The classes go while the module is still attached. The record goes last, so that the instance
  // is still live during the entry function; after this call the instance points at nothing.
  UnregisterModuleClasses(instance);
  dllMain(instance, DLL_PROCESS_DETACH, nullptr);
  ReleaseModule(instance);
}

// Everything after the process attach: version, description, classes.
bool Register(const std::string& path, const Exports& exports, HINSTANCE instance,
              PluginModule* plugin, std::string* error) {
  // The version is settled before the module is asked for its description or classes, as another
  // interface version could give those calls a different meaning.
  plugin->version = exports.version();
  if (!IsAcceptedPluginVersion(plugin->version)) {
    return Fail(error, path + ": plug-in interface version " + Hex(plugin->version) +
                           " is not accepted (this host accepts " +
                           Hex(kPluginInterfaceVersion) + ")");
  }
  const char* description = exports.description();
  plugin->description = description == nullptr ? "" : description;
  int count = exports.numberClasses();
  if (count < 0) {
    return Fail(error, path + ": the module reports " + std::to_string(count) + " classes");
  }
  for (int i = 0; i < count; ++i) {
    ClassDescriptor* descriptor = exports.classDesc(i);
    if (descriptor == nullptr) {
      return Fail(error, path + ": LibClassDesc(" + std::to_string(i) + ") answered no class");
    }
    // A failure here or further on leaves the earlier classes registered; the caller's Detach
    // removes them.
    if (!RegisterClass(descriptor, instance)) {
      return Fail(error, path + ": class " + std::to_string(i) +
                             " has the ids of a class that is registered already");
    }
    plugin->classes.push_back(*FindClass(descriptor->ClassID(), descriptor->SuperClassID()));
  }
  return true;
}

}  // namespace

// Just the exact version passes; newer ones are refused as older ones are.
bool IsAcceptedPluginVersion(uint32_t version) { return version == kPluginInterfaceVersion; }

HINSTANCE LoadPlugin(const std::string& path, std::string* error) {
  std::string unsafe;
  if (!CheckModuleFile(path, &unsafe)) {
    Fail(error, path + ": cannot load the module: " + unsafe);
    return nullptr;
  }
  // RTLD_NOW resolves the module's functions at once, so an unresolved one fails here and not in
  // the middle of a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
  // afterwards.
  OpenLibrary library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (library.Get() == nullptr) {
    const char* reason = dlerror();
    Fail(error, path + ": cannot load the module: " + (reason != nullptr ? reason : "unknown"));
    return nullptr;
  }
  // The module is loaded already. Leaving here closes the extra reference dlopen has just taken,
  // so a single UnloadPlugin is still enough.
  if (PluginModule* loaded = PluginWithHandle(library.Get())) return loaded->instance;

  Exports exports;
  std::string missing;
  if (!FindExports(library.Get(), &exports, &missing)) {
    Fail(error, path + ": not a plug-in module: missing export " + missing);
    return nullptr;
  }

  auto record = std::make_unique<HostModule>();
  record->handle = library.Get();
  record->path = path;
  record->resources = exports.resources;
  record->dllMain = exports.dllMain;
  // The record goes live before the attach, so that the entry function can already use its
  // instance handle, for instance to reach its resources.
  HINSTANCE instance = AdoptModule(std::move(record));

  if (!exports.dllMain(instance, DLL_PROCESS_ATTACH, nullptr)) {
    // As the system does for a failed attach: detach at once and unload.
    Detach(instance, exports.dllMain);
    Fail(error, path + ": the module's entry function failed");
    return nullptr;
  }
  PluginModule plugin;
  plugin.instance = instance;
  plugin.path = path;
  plugin.fileName = std::filesystem::path(path).filename().string();
  if (!Register(path, exports, instance, &plugin, error)) {
    // Detach calls into the module, so it has to run before library closes the handle on return.
    Detach(instance, exports.dllMain);
    return nullptr;
  }
  // The load is complete: the open handle now belongs to the record, and UnloadPlugin closes it.
  library.Release();
  Plugins().push_back(std::move(plugin));
  return instance;
}

bool UnloadPlugin(HINSTANCE module) {
  auto& plugins = Plugins();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [module](const PluginModule& p) { return p.instance == module; });
  // The handle is not followed until it is found in the list, so one that is unloaded, null or of
  // a static module just answers false.
  if (found == plugins.end()) return false;
  // Kept aside because Detach destroys the record that holds it. The library itself closes last,
  // after its entry function has returned.
  void* handle = module->handle;
  plugins.erase(found);
  Detach(module, module->dllMain);
  dlclose(handle);
  return true;
}

void UnloadAllPlugins() {
  // Last loaded first, as modules may rely on those loaded before them.
  while (!Plugins().empty()) UnloadPlugin(Plugins().back().instance);
}

// The answer is null for a handle that is no loaded plug-in; otherwise it points into the list and
// is valid until that plug-in is unloaded.
const PluginModule* FindPlugin(HINSTANCE module) { return PluginOf(module); }

// A copy in load order, so the caller can unload plug-ins while going through it.
std::vector<PluginModule> LoadedPlugins() { return {Plugins().begin(), Plugins().end()}; }

}  // namespace minihost

// Loading plug-in modules on Windows: LoadLibrary, whose process attach runs the module's
// DllMain, the exports through GetProcAddress, the version check and the registration of the
// module's classes; the instance handle is the module's own. FreeLibrary unloads.
#include "minihost/core/plugin_loader.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <list>

#include "host/plugin.h"
#include "minihost/core/host_module.h"

namespace minihost {
namespace {

using LibDescriptionFunction = const char* (*)();
using LibNumberClassesFunction = int (*)();
using LibClassDescFunction = ClassDescriptor* (*)(int);
using LibVersionFunction = uint32_t (*)();

// Typed addresses of the module's four exports, filled by FindExports. They point into the
// module's image, so they must not be called once FreeLibrary has let it go.
struct Exports {
  LibDescriptionFunction description = nullptr;
  LibNumberClassesFunction numberClasses = nullptr;
  LibClassDescFunction classDesc = nullptr;
  LibVersionFunction version = nullptr;
};

// The list keeps load order, which UnloadAllPlugins walks from the back. A std::list leaves its
// other elements in place when one is added or erased, so a pointer from PluginOf stays good until
// that very module is unloaded.
std::list<PluginModule>& Plugins() {
  static std::list<PluginModule> plugins;
  return plugins;
}

// The cast takes the signature on faith: only the name is looked up. Each name that is absent is
// appended to `missing`, separated by commas.
template <typename Function>
bool FindExport(HMODULE module, const char* name, Function* function, std::string* missing) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (*function == nullptr) {
    if (!missing->empty()) *missing += ", ";
    *missing += name;
  }
  return *function != nullptr;
}

// Each FindExport call stands before `&& found`, so it runs even after an earlier miss and the
// message names all absent exports. A module without the last two yields "LibClassDesc,
// LibVersion".
bool FindExports(HMODULE module, Exports* exports, std::string* missing) {
  bool found = FindExport(module, "LibDescription", &exports->description, missing);
  found = FindExport(module, "LibNumberClasses", &exports->numberClasses, missing) && found;
  found = FindExport(module, "LibClassDesc", &exports->classDesc, missing) && found;
  found = FindExport(module, "LibVersion", &exports->version, missing) && found;
  return found;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Answers false so that a caller can report and fail in one return statement. A null `error` drops
// the text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  // System messages end in a full stop and a line break, which would split the caller's one-line
  // report. Trimming from the end leaves inner punctuation alone; if nothing is left, the code
  // itself is printed, as in "error 126".
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    text[--length] = 0;
  }
  return length > 0 ? std::string(text) : "error " + std::to_string(code);
}

PluginModule* PluginOf(HINSTANCE module) {
  auto& plugins = Plugins();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [module](const PluginModule& p) { return p.instance == module; });
  return found == plugins.end() ? nullptr : &*found;
}

// Everything after the process attach: version, description, classes.
bool Register(const std::string& path, const Exports& exports, HINSTANCE instance,
              PluginModule* plugin, std::string* error) {
  // The version is checked before any other export is called, so a module built for another
  // interface is turned away before its class functions run.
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
  // A failure at class i leaves classes 0 to i-1 registered. Nothing is undone here: LoadPlugin
  // does that for the whole module.
  for (int i = 0; i < count; ++i) {
    ClassDescriptor* descriptor = exports.classDesc(i);
    if (descriptor == nullptr) {
      return Fail(error, path + ": LibClassDesc(" + std::to_string(i) + ") answered no class");
    }
    if (!RegisterClass(descriptor, instance)) {
      return Fail(error, path + ": class " + std::to_string(i) +
                             " has the ids of a class that is registered already");
    }
    // The result is dereferenced untested, which relies on the registration just above having
    // filed the class under these same two ids.
    plugin->classes.push_back(*FindClass(descriptor->ClassID(), descriptor->SuperClassID()));
  }
  return true;
}

}  // namespace

bool IsAcceptedPluginVersion(uint32_t version) { return version == kPluginInterfaceVersion; }

HINSTANCE LoadPlugin(const std::string& path, std::string* error) {
  // No error dialog of the system's for a module that cannot be loaded: the caller reports it.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Read at once, because the SetErrorMode call that follows could replace the thread's last
  // error.
  const DWORD loadError = GetLastError();
  SetErrorMode(previousMode);
  if (module == nullptr) {
    Fail(error, path + ": cannot load the module: " + SystemMessage(loadError));
    return nullptr;
  }
  // Loading a module again gives the same handle and one more reference. Giving that back keeps
  // one reference for each listed module, which the single FreeLibrary in UnloadPlugin matches.
  if (PluginOf(module) != nullptr) {
    FreeLibrary(module);  // the reference this call took
    return module;
  }
  Exports exports;
  std::string missing;
  if (!FindExports(module, &exports, &missing)) {
    FreeLibrary(module);
    Fail(error, path + ": not a plug-in module: missing export " + missing);
    return nullptr;
  }
  // The record is built locally and joins the list only after Register succeeds, so a module that
  // failed halfway is never listed.
  PluginModule plugin;
  plugin.instance = module;
  plugin.path = path;
  plugin.fileName = std::filesystem::path(path).filename().string();
  if (!Register(path, exports, module, &plugin, error)) {
    // Classes go before the library does, since their descriptors come from the module and would
    // dangle after FreeLibrary.
    UnregisterModuleClasses(module);
    FreeLibrary(module);
    return nullptr;
  }
  Plugins().push_back(std::move(plugin));
  return module;
}

// False for a handle that is not listed, so a second unload of the same module releases nothing.
// Erasing the record invalidates pointers that FindPlugin gave out for it.
bool UnloadPlugin(HINSTANCE module) {
  auto& plugins = Plugins();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [module](const PluginModule& p) { return p.instance == module; });
  if (found == plugins.end()) return false;
  plugins.erase(found);
  UnregisterModuleClasses(module);
  FreeLibrary(module);
  return true;
}

// UnloadPlugin takes the handle by value, so it stays usable after the record it was read from is
// erased. Each pass removes one record, which ends the loop.
void UnloadAllPlugins() {
  // Last loaded first, as modules may rely on those loaded before them.
  while (!Plugins().empty()) UnloadPlugin(Plugins().back().instance);
}

const PluginModule* FindPlugin(HINSTANCE module) { return PluginOf(module); }

// A copy in load order, which later loads and unloads do not change.
std::vector<PluginModule> LoadedPlugins() { return {Plugins().begin(), Plugins().end()}; }

// The system calls every loaded module's entry function for each thread that starts and ends.
void AttachThreadToModules() {}
void DetachThreadFromModules() {}

}  // namespace minihost

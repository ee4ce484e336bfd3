// Loading plug-in modules: dlopen, the exports, the instance handle, the entry function, the
// version check and the registration of the module's classes; and their unloading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win32.h"
#include "minihost/core/class_registry.h"

namespace minihost {

// The plug-in interface versions this host accepts.
bool IsAcceptedPluginVersion(uint32_t version);

struct PluginModule {
  HINSTANCE instance = nullptr;
  std::string path;
  std::string fileName;  // the file part of path
  uint32_t version = 0;
  std::string description;  // copied from LibDescription
  // The module's classes as registered (copies), in LibClassDesc order.
  std::vector<RegisteredClass> classes;
};

// Loads the module at path: finds its exports, makes its instance handle, calls its entry
// function for the process attach, checks its version and registers LibClassDesc(0..n-1).
// The file is checked first (CheckModuleFile): one that dlopen could not map safely is refused.
// Answers the instance handle, or null with *error (when given) naming the file and the reason;
// a refused module is detached and unloaded before any of its classes is created. Loading a
// module that is loaded already answers the same handle.
HINSTANCE LoadPlugin(const std::string& path, std::string* error = nullptr);

// Unregisters the module's classes, calls its entry function for the process detach and
// unloads it. Objects of its classes must be gone. Answers false for a handle LoadPlugin did not
// answer (or that was unloaded).
bool UnloadPlugin(HINSTANCE module);
void UnloadAllPlugins();

// The loaded module of instance; null when none.
const PluginModule* FindPlugin(HINSTANCE module);
// Every loaded module, in load order.
std::vector<PluginModule> LoadedPlugins();

}  // namespace minihost

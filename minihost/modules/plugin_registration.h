// The half of loading a plug-in module that is the same on every platform: the module's library
// functions found through the platform's symbol lookup, its version checked, its classes
// registered, and the list of loaded modules. The platform's loader (dlopen here, LoadLibrary on
// Windows) opens and closes the library and runs its entry function around these.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "host/win32.h"
#include "minihost/core/class_registry.h"
#include "minihost/modules/plugin_loader.h"

namespace minihost {

// The library functions every plug-in module exports.
struct PluginExports {
  const char* (*description)() = nullptr;
  int (*numberClasses)() = nullptr;
  ClassDescriptor* (*classDesc)(int) = nullptr;
  uint32_t (*version)() = nullptr;
};

// The address of the module's export name, or null.
using ModuleSymbolLookup = std::function<void*(const char* name)>;

// Looks up name into *function; a missing one is added to *missing ("A, B").
template <typename Function>
bool FindModuleExport(const ModuleSymbolLookup& lookup, const char* name, Function* function,
                      std::string* missing) {
  *function = reinterpret_cast<Function>(lookup(name));
  if (*function == nullptr) {
    if (!missing->empty()) *missing += ", ";
    *missing += name;
  }
  return *function != nullptr;
}

// Finds the four library functions; false with *missing naming those the module lacks.
bool FindPluginExports(const ModuleSymbolLookup& lookup, PluginExports* exports,
                       std::string* missing);

// Everything after the process attach: checks the version, copies the description and
// registers LibClassDesc(0..n-1) into *plugin. False with *error (when given) naming path and
// the reason; classes registered before the failure stay registered for the caller to remove.
bool RegisterPluginClasses(const std::string& path, const PluginExports& exports,
                           HINSTANCE instance, PluginModule* plugin, std::string* error);

// The loaded modules, in load order.
std::list<PluginModule>& LoadedPluginList();
// The loaded module of instance, or null.
PluginModule* LoadedPluginOf(HINSTANCE instance);
// Takes instance's record off the list; false when it was not on it.
bool ForgetLoadedPlugin(HINSTANCE instance);

}  // namespace minihost

/*
 * Takes in a module's classes through function pointers that a lookup callback supplies, and keeps
 * the process-wide list of module records. RegisterPluginClasses calls the pointers without
 * testing them, so FindPluginExports must have succeeded first. The functions after it all work on
 * the one list that LoadedPluginList owns.
 */
#include "minihost/modules/plugin_registration.h"

#include <algorithm>
#include <cstdio>

#include "host/plugin.h"

namespace minihost {
namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool IsAcceptedPluginVersion(uint32_t version) { return version == kPluginInterfaceVersion; }

bool FindPluginExports(const ModuleSymbolLookup& lookup, PluginExports* exports,
                       std::string* missing) {
  // Each later lookup stands left of && so that it runs even after a failure: without
  // LibDescription and LibVersion, an empty *missing becomes "LibDescription, LibVersion".
  bool found = FindModuleExport(lookup, "LibDescription", &exports->description, missing);
  found = FindModuleExport(lookup, "LibNumberClasses", &exports->numberClasses, missing) && found;
  found = FindModuleExport(lookup, "LibClassDesc", &exports->classDesc, missing) && found;
  found = FindModuleExport(lookup, "LibVersion", &exports->version, missing) && found;
  return found;
}

bool RegisterPluginClasses(const std::string& path, const PluginExports& exports,
                           HINSTANCE instance, PluginModule* plugin, std::string* error) {
  // The version comes first: when it is refused, none of the module's other exports is called from
  // here.
  plugin->version = exports.version();
  if (!IsAcceptedPluginVersion(plugin->version)) {
    return Fail(error, path + ": plug-in interface version " + Hex(plugin->version) +
                           " is not accepted (this host accepts " +
                           Hex(kPluginInterfaceVersion) + ")");
  }
  const char* description = exports.description();
  // A std::string must not be built from a null pointer, so null becomes empty text.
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
    // A refusal at class 2 leaves classes 0 and 1 in plugin->classes, which tells the caller what
    // to undo.
    if (!RegisterClass(descriptor, instance)) {
      return Fail(error, path + ": class " + std::to_string(i) +
                             " has the ids of a class that is registered already");
    }
    plugin->classes.push_back(*FindClass(descriptor->ClassID(), descriptor->SuperClassID()));
  }
  return true;
}

// Being a list, it keeps the pointers LoadedPluginOf hands out valid while other records come and
// go.
std::list<PluginModule>& LoadedPluginList() {
  static std::list<PluginModule> plugins;
  return plugins;
}

PluginModule* LoadedPluginOf(HINSTANCE instance) {
  auto& plugins = LoadedPluginList();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [instance](const PluginModule& p) { return p.instance == instance; });
  return found == plugins.end() ? nullptr : &*found;
}

// Erasing destroys the record, so pointers to it from LoadedPluginOf or FindPlugin end here.
bool ForgetLoadedPlugin(HINSTANCE instance) {
  auto& plugins = LoadedPluginList();
  auto found = std::find_if(plugins.begin(), plugins.end(),
                            [instance](const PluginModule& p) { return p.instance == instance; });
  if (found == plugins.end()) return false;
  plugins.erase(found);
  return true;
}

// The loop ends only because UnloadPlugin is to take the last record off the list each time.
void UnloadAllPlugins() {
  // Last loaded first, as modules may rely on those loaded before them.
  while (!LoadedPluginList().empty()) UnloadPlugin(LoadedPluginList().back().instance);
}

const PluginModule* FindPlugin(HINSTANCE module) { return LoadedPluginOf(module); }

// Answers copies, so the caller may unload modules while walking the result.
std::vector<PluginModule> LoadedPlugins() {
  return {LoadedPluginList().begin(), LoadedPluginList().end()};
}

}  // namespace minihost

/*
 * Keeps the process-wide list of modules, where a handle is the address of a HostModule that the
 * table owns. AdoptModule and ReleaseModule move ownership in and out, and functions that are
 * given a handle look it up before reading through it. Resources are parsed on first request and
 * the result stays with the module. One mutex guards the list and the parsing, but entry functions
 * run with it released, so they may call back into this code.
 */
#include "minihost/modules/host_module.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace minihost {
namespace {

struct ModuleTable {
  std::mutex mutex;
  // Held by pointer, so a module's address, and with it the handle, stays the same while the
  // vector grows.
  std::vector<std::unique_ptr<HostModule>> modules;
};

ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

// Snapshot of the entry functions, so that none is called with the table locked.
std::vector<std::pair<HINSTANCE, DllMainFunction>> EntryFunctions() {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::vector<std::pair<HINSTANCE, DllMainFunction>> entries;
  for (const auto& module : table.modules) {
    if (module->dllMain != nullptr) entries.emplace_back(module.get(), module->dllMain);
  }
  return entries;
}

void CallEntryFunctions(DWORD reason) {
  for (const auto& [module, dllMain] : EntryFunctions()) dllMain(module, reason, nullptr);
}

}  // namespace

bool IsLiveModule(HINSTANCE module) {
  if (module == nullptr) return false;
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return std::any_of(table.modules.begin(), table.modules.end(),
                     [module](const auto& m) { return m.get() == module; });
}

const CompiledResources* ModuleResources(HINSTANCE module, std::string* error) {
  // Checked before the lock below is taken: IsLiveModule locks the same mutex, which is not
  // recursive.
  if (!IsLiveModule(module)) {
    if (error != nullptr) *error = "not a loaded module";
    return nullptr;
  }
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!module->resourcesParsed) {
    // Set before parsing, so a failure is remembered too: later calls get the stored resourceError
    // without another parse.
    module->resourcesParsed = true;
    if (module->resources == nullptr) {
      module->resourceError = module->path + ": the module carries no resources";
    } else {
      std::string reason;
      module->parsedResources = ParseResources(module->resources, &reason);
      if (!module->parsedResources) module->resourceError = module->path + ": " + reason;
    }
  }
  if (!module->parsedResources && error != nullptr) *error = module->resourceError;
  return module->parsedResources ? &*module->parsedResources : nullptr;
}

HINSTANCE AdoptModule(std::unique_ptr<HostModule> module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.modules.push_back(std::move(module));
  return table.modules.back().get();
}

std::unique_ptr<HostModule> ReleaseModule(HINSTANCE module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = std::find_if(table.modules.begin(), table.modules.end(),
                         [module](const auto& m) { return m.get() == module; });
  if (it == table.modules.end()) return nullptr;
  // Moved out before the erase, so the module is not destroyed here under the lock; the caller
  // decides when it ends.
  std::unique_ptr<HostModule> released = std::move(*it);
  table.modules.erase(it);
  return released;
}

HINSTANCE MakeStaticModule(const unsigned char* resources, const std::string& name,
                           DllMainFunction dllMain) {
  auto module = std::make_unique<HostModule>();
  module->path = name;
  module->resources = resources;
  module->dllMain = dllMain;
  return AdoptModule(std::move(module));
}

void ReleaseStaticModule(HINSTANCE module) {
  if (!IsLiveModule(module) || module->handle != nullptr) return;  // loaded modules unload instead
  // The returned owner is dropped at once, which destroys the module after the lock is released.
  ReleaseModule(module);
}

void AttachThreadToModules() { CallEntryFunctions(DLL_THREAD_ATTACH); }
void DetachThreadFromModules() { CallEntryFunctions(DLL_THREAD_DETACH); }

}  // namespace minihost

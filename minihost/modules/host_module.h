// The host's record of a loaded plug-in module. A module's instance handle (HINSTANCE) points at
// one of these; it stays valid from the module's load until its unload.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"

using DllMainFunction = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

struct HostModule {
  void* handle = nullptr;                     // dlopen handle; null for a statically linked module
  std::string path;                           // the module's file, or the name given to a static one
  const unsigned char* resources = nullptr;   // the compiled resources; null when it has none
  DllMainFunction dllMain = nullptr;          // null when the module has no entry function

  // The resources parsed once, on first use.
  bool resourcesParsed = false;
  std::optional<minihost::CompiledResources> parsedResources;
  std::string resourceError;
};

namespace minihost {

// True when module names a module that is loaded now (handles of unloaded modules are refused).
bool IsLiveModule(HINSTANCE module);

// The compiled resources of module, parsed on first use and kept until the module goes. Null for
// a handle that names no live module, a module without resources, or resources that do not
// parse (then *error, when given, holds the reason).
const CompiledResources* ModuleResources(HINSTANCE module, std::string* error = nullptr);

// A module record for a module linked into the program itself (white-box tests): its resource
// array and a name. It lives until ReleaseStaticModule or the end of the process. dllMain may be
// null; when given, thread attach and detach reach it as they reach loaded modules.
HINSTANCE MakeStaticModule(const unsigned char* resources, const std::string& name,
                           DllMainFunction dllMain = nullptr);
void ReleaseStaticModule(HINSTANCE module);

// Makes a record live / not live; used by the plug-in loader.
HINSTANCE AdoptModule(std::unique_ptr<HostModule> module);
std::unique_ptr<HostModule> ReleaseModule(HINSTANCE module);

// Calls the entry function of every live module with DLL_THREAD_ATTACH (or _DETACH). The host
// calls these on a worker thread it starts, first thing, and before the thread ends.
void AttachThreadToModules();
void DetachThreadFromModules();

}  // namespace minihost

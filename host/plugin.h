// What a plug-in module exports to the host. The host finds these by name after loading the
// module and calls LibVersion first: a module whose version it does not accept is unloaded
// before anything is created.
#pragma once

#include <cstdint>

#include "classdesc.h"
#include "export.h"
#include "win32.h"

// The plug-in interface version the host accepts.
constexpr uint32_t kPluginInterfaceVersion = 0x07D00500;

extern "C" {
PLUGIN_EXPORT const char* LibDescription();
PLUGIN_EXPORT int LibNumberClasses();
PLUGIN_EXPORT ClassDescriptor* LibClassDesc(int i);
PLUGIN_EXPORT uint32_t LibVersion();
PLUGIN_ENTRY BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
}

// Outside Windows a module carries its compiled resources (string table, dialog templates,
// version) as one exported byte array with this name; the host reads it through the module's
// instance handle.
#define PLUGIN_RESOURCE_SYMBOL "PluginResourceData"
#if !defined(_WIN32)
extern "C" {
PLUGIN_EXPORT extern const unsigned char PluginResourceData[];
}
#endif

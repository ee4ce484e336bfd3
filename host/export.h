// Linkage macros shared by the host's interfaces and the plug-in module.
#pragma once

// HOST_API marks what the host library provides: functions, objects and every class whose
// vtable or type information lives in the host. The module is built with hidden visibility, so
// these must stay visible or its references to them would bind to hidden symbols.
// On Windows the host library exports exactly these (its build defines MINIHOST_BUILDING_HOST)
// and a module imports them, so that the module's references to the host's data go through the
// import table rather than the linker's auto-import.
// PLUGIN_EXPORT marks the few entry points a plug-in module exports to the host.
// PLUGIN_ENTRY marks a module's DLL entry function: on Windows the system calls it through the
// image's entry point, so it is not exported there; elsewhere the host finds it by name.
#if defined(_WIN32)
#if defined(MINIHOST_BUILDING_HOST)
#define HOST_API __declspec(dllexport)
#else
#define HOST_API __declspec(dllimport)
#endif
#define PLUGIN_EXPORT __declspec(dllexport)
#define PLUGIN_ENTRY
#else
#define HOST_API __attribute__((visibility("default")))
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#define PLUGIN_ENTRY __attribute__((visibility("default")))
#endif

// The plug-in folder: the one scan for module files, and the load of all of them, for every
// command that loads plug-ins.
#pragma once

#include <string>
#include <vector>

#include "host/win32.h"

namespace minihost {

// The module files (*.dlt) of dir, sorted by name so that the order does not depend on the
// file system. Answers false with *error when the folder cannot be read.
bool FindPluginFiles(const std::string& dir, std::vector<std::string>* files, std::string* error);

// What loading a plug-in folder did: the modules loaded, in name order, and one line
// ("FILE: REASON") for each module skipped.
struct PluginFolderLoad {
  std::vector<HINSTANCE> loaded;
  std::vector<std::string> skipped;
};

// Loads every module file of dir with LoadPlugin; a module that cannot be loaded is skipped.
// Answers false with *error when the folder cannot be read or holds no module file.
bool LoadPluginFolder(const std::string& dir, PluginFolderLoad* result, std::string* error);

}  // namespace minihost

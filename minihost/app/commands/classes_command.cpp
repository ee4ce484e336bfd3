// minihost classes: the modules in the plug-in folder and the classes each offers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/win32.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/program_version.h"
#include "minihost/modules/plugin_folder.h"
#include "minihost/modules/plugin_loader.h"
#include "minihost/ui/message_box.h"

namespace minihost::app {
namespace {

// Loads the modules of a plug-in folder and prints a line for the host, then one for each loaded
// module followed by its classes. RunClasses has LoadPluginFolder sort the modules into loaded and
// skipped ones, looks each loaded one up with FindPlugin, and unloads them all before it returns.
// DefaultPluginDir supplies the folder when --plugins is absent; it stands outside the unnamed
// namespace because commands.h declares it for other code.
struct ClassesOptions {
  std::string pluginDir;
};

void PrintModule(const PluginModule& module) {
  std::printf("module %s version 0x%08X description \"%s\"\n", module.fileName.c_str(),
              module.version, module.description.c_str());
  for (const RegisteredClass& c : module.classes) {
    std::printf("class \"%s\" id 0x%08X:0x%08X super 0x%X category \"%s\"\n", c.name.c_str(),
                c.classId.PartA(), c.classId.PartB(), c.superClassId, c.category.c_str());
  }
}

}  // namespace

std::string DefaultPluginDir() {
#if defined(_WIN32)
  char name[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
  // GetModuleFileNameA answers 0 on failure and the buffer's size when the path was cut short;
  // both fall back to a folder relative to the working directory.
  if (length == 0 || length >= MAX_PATH) return "../plugins";
  std::filesystem::path program(name);
#else
  std::error_code failure;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return "../plugins";
#endif
  // The first parent drops the program's name, the second its folder: /opt/mini/bin/minihost gives
  // /opt/mini/plugins.
  return (program.parent_path().parent_path() / "plugins").string();
}

namespace {

int RunClasses(const Args& args) {
  ClassesOptions options;
  options.pluginDir = DefaultPluginDir();
  OptionTable table;
  table.Add("--plugins", TextValue("DIR", "a folder"), options.pluginDir,
            "the folder whose plug-in modules (*.dlt) to list", "../plugins beside the program");
  if (std::optional<int> done = ReadCommandLine(kClassesCommand, table, args)) return *done;
  PrintMessageBoxesOnStdout();
  PluginFolderLoad folder;
  std::string error;
  if (!LoadPluginFolder(options.pluginDir, &folder, &error)) {
    std::fprintf(stderr, "minihost classes: %s\n", error.c_str());
    return kExitUserError;
  }
  for (const std::string& skipped : folder.skipped) {
    std::fprintf(stderr, "minihost classes: %s\n", skipped.c_str());
  }
  std::printf("host minihost version %.*s\n", static_cast<int>(ProgramVersion().size()),
              ProgramVersion().data());
  for (HINSTANCE module : folder.loaded) PrintModule(*FindPlugin(module));
  // Written out before the modules' own unloading code runs.
  std::fflush(stdout);
  // A skipped module does not stop the listing of the others, but it still makes the command fail.
  const int status = folder.skipped.empty() ? kExitOk : kExitUserError;
  UnloadAllPlugins();
  return status;
}
}  // namespace

const Command kClassesCommand = {"classes", "[--plugins DIR]",
                                 "list the plug-in modules and the classes each offers",
                                 RunClasses};

}  // namespace minihost::app

// minihost classes: the modules in the plug-in folder and the classes each offers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/option_table.h"
#include "minihost/core/plugin_loader.h"
#include "minihost/win32/message_box.h"

namespace minihost::app {
namespace {

// The dot belongs to it, because path::extension() answers the extension with its dot; the
// comparison is case-sensitive.
constexpr const char* kPluginExtension = ".dlt";

struct ClassesOptions {
  std::string pluginDir;
};

// The module files of dir, sorted by name so the listing does not depend on the file system.
bool ModuleFiles(const std::string& dir, std::vector<std::filesystem::path>* files) {
  std::error_code failure;
  // The error_code form reports a missing or unreadable folder through failure instead of
  // throwing, so the command can name the folder.
  std::filesystem::directory_iterator entries(dir, failure);
  if (failure) {
    std::fprintf(stderr, "minihost classes: cannot read the plug-in folder %s: %s\n",
                 dir.c_str(), failure.message().c_str());
    return false;
  }
  for (const auto& entry : entries) {
    // A folder with the extension is passed over. When the entry's type cannot be read,
    // is_directory answers false and the entry stays in the list, leaving it to the load to
    // report.
    if (entry.path().extension() == kPluginExtension && !entry.is_directory(failure)) {
      files->push_back(entry.path());
    }
  }
  std::sort(files->begin(), files->end());
  return true;
}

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
  std::error_code failure;
  // The link names the running program's file, so the result does not depend on the working
  // directory: a program at /opt/minihost/bin/minihost gives /opt/minihost/plugins. If the link
  // cannot be read, the fallback is relative to the working directory.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return "../plugins";
  return (program.parent_path().parent_path() / "plugins").string();
}

namespace {

int RunClasses(const Args& args) {
  ClassesOptions options;
  // Set before the arguments are read, so that --plugins can replace it. The table words the
  // default itself, which keeps this machine's path out of the help.
  options.pluginDir = DefaultPluginDir();
  OptionTable table;
  table.Add("--plugins", TextValue("DIR", "a folder"), options.pluginDir,
            "the folder whose plug-in modules (*.dlt) to list", "../plugins beside the program");
  if (std::optional<int> done = ReadCommandLine(kClassesCommand, table, args)) return *done;
  std::vector<std::filesystem::path> files;
  if (!ModuleFiles(options.pluginDir, &files)) return kExitUserError;
  // An empty folder counts as an error, so a mistyped folder does not pass for a successful
  // listing.
  if (files.empty()) {
    std::fprintf(stderr, "minihost classes: no plug-in modules (*%s) in %s\n", kPluginExtension,
                 options.pluginDir.c_str());
    return kExitUserError;
  }
  // Called ahead of the first load, so it is already in effect when a module's own code first
  // runs.
  PrintMessageBoxesOnStdout();
  int status = kExitOk;
  for (const auto& file : files) {
    std::string error;
    HINSTANCE module = LoadPlugin(file.string(), &error);
    if (module == nullptr) {
      std::fprintf(stderr, "minihost classes: %s\n", error.c_str());
      // One module that fails to load does not end the listing: the rest are still printed, and
      // the exit status records the failure.
      status = kExitUserError;
      continue;
    }
    // The dereference relies on a loaded module being found by its handle, so it has to stay after
    // the null test.
    PrintModule(*FindPlugin(module));
    // Pushes out this module's lines before the next one loads, which keeps them in order with
    // errors written to standard error.
    std::fflush(stdout);
  }
  // Unloading waits until every module is printed, since PrintModule reads the records that
  // FindPlugin answers.
  UnloadAllPlugins();
  return status;
}
}  // namespace

const Command kClassesCommand = {"classes", "[--plugins DIR]",
                                 "list the plug-in modules and the classes each offers",
                                 RunClasses};

}  // namespace minihost::app

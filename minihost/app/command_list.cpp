#include <string>
#include <vector>

#include "minihost/app/command.h"
#include "minihost/app/commands.h"

namespace minihost::app {

const std::vector<const Command*>& AllCommands() {
  static const std::vector<const Command*> commands = {
      &kClassesCommand,  &kRenderCommand, &kSceneNewCommand, &kSceneDumpCommand,
      &kViewportCommand, &kEditCommand,   &kFootageCommand,
#if !defined(_WIN32)
      // Montages are composed with OpenImageIO, which the Windows build does not have.
      &kMontageCommand,
#endif
      &kInspectCommand,
  };
  return commands;
}

std::string ProgramAndName(const Command& command) {
  return "minihost " + std::string(command.name);
}

}  // namespace minihost::app

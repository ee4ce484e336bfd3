// The program's commands. Each command's file defines its Command; command_list.cpp lists them.
#pragma once

#include <string>

#include "minihost/app/command.h"

namespace minihost::app {

extern const Command kClassesCommand;
extern const Command kRenderCommand;
extern const Command kSceneNewCommand;
extern const Command kSceneDumpCommand;
extern const Command kViewportCommand;
extern const Command kEditCommand;
extern const Command kFootageCommand;
// Lays images out side by side (whole or one field each), for comparing renders.
extern const Command kMontageCommand;
// What footage holds and its field order, declared and detected.
extern const Command kInspectCommand;

// The folder of the program's plug-ins: ../plugins beside the program's own folder.
std::string DefaultPluginDir();

}  // namespace minihost::app

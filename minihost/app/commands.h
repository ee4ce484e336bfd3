// The subcommands of the minihost program. Each takes the arguments after its name and answers
// the exit status: 0 success, 1 an error the user can fix, 2 an internal failure.
#pragma once

#include <string>
#include <vector>

namespace minihost::app {

using Args = std::vector<std::string>;

int RunClasses(const Args& args);
int RunRender(const Args& args);
int RunScene(const Args& args);
int RunViewport(const Args& args);
int RunEdit(const Args& args);
int RunFootage(const Args& args);
// Lays images out side by side (whole or one field each), for comparing renders.
int RunMontage(const Args& args);

// The folder of the program's plug-ins: ../plugins beside the program's own folder.
std::string DefaultPluginDir();

}  // namespace minihost::app

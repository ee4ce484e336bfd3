// The program's command line: the command that its first words name, and the program's help.
#pragma once

#include <string>
#include <vector>

#include "minihost/app/command.h"

namespace minihost::app {

struct CommandMatch {
  const Command* command = nullptr;  // null when the words name no command
  size_t words = 0;                  // how many arguments the command's name took
};

// The command whose name is the first one or two of args ("render", "scene new").
CommandMatch FindCommand(const std::vector<std::string>& args);

// The commands whose name starts with the word group ("scene": scene new, scene dump).
std::vector<const Command*> CommandsOfGroup(const std::string& group);

// The usage line and every command of commands with its summary, one line each.
std::string ProgramHelp(const std::vector<const Command*>& commands);

// Runs the program's command line (the arguments after the program's name): a command, help,
// or one line about a command that does not exist. Answers the exit status.
int RunProgram(const std::vector<std::string>& args);

}  // namespace minihost::app

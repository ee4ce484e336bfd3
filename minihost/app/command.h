// A command of the program (classes, render, scene new, ...): its name, its usage, the one line
// that the list of commands shows, and what runs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minihost::app {

using Args = std::vector<std::string>;

struct Command {
  // One word, or two for the verbs of a group ("scene new").
  std::string_view name;
  // What follows "minihost NAME" in the usage line.
  std::string_view usage;
  // What the command does, in one line.
  std::string_view summary;
  // Takes the arguments after the name; answers the exit status (see exit_status.h).
  int (*run)(const Args& args);
};

// Every command, in the order help lists them.
const std::vector<const Command*>& AllCommands();

// "minihost render" for errors and help.
std::string ProgramAndName(const Command& command);

}  // namespace minihost::app

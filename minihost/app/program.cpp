/*
 * Turns the words of a command line into one exit status. RunProgram tries help words first, then
 * a lone version word, then a command's name, then a group's, and reports an unknown command last.
 * Matching and help texts both read AllCommands(), where a name holding a space, such as "scene
 * new", makes its first word a group. A matched command gets the arguments after its name and
 * parses them itself.
 */
#include "minihost/app/program.h"

#include <cstdio>

#include "minihost/app/exit_status.h"
#include "minihost/app/program_version.h"
#include "minihost/process/atomic_output.h"

namespace minihost::app {
namespace {

constexpr size_t kNameColumn = 14;  // where the summaries of the command list start

bool IsHelpWord(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

bool IsVersionWord(const std::string& arg) { return arg == "--version" || arg == "version"; }

// The first word of a command's name: the group of "scene new" is "scene".
std::string_view GroupOf(const Command& command) {
  // Without a space, find gives npos and the whole name comes back, so CommandsOfGroup tests for
  // the space itself.
  return command.name.substr(0, command.name.find(' '));
}

std::string VerbList(const std::vector<const Command*>& commands) {
  std::string list;
  for (size_t i = 0; i < commands.size(); ++i) {
    // Three verbs read "a, b or c", two read "a or b".
    if (i > 0) list += i + 1 == commands.size() ? " or " : ", ";
    list += commands[i]->name.substr(commands[i]->name.find(' ') + 1);
  }
  return list;
}

// The arguments after the command's name, or a request for its help.
int RunCommand(const Command& command, const std::vector<std::string>& rest) {
  // An exception derived from std::exception ends here as one line and the internal error status.
  try {
    return command.run(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", ProgramAndName(command).c_str(), e.what());
    return kExitInternalError;
  }
}

// A group's word without a verb of it, or with one it lacks.
int RunGroup(const std::string& group, const std::vector<std::string>& args) {
  std::vector<const Command*> verbs = CommandsOfGroup(group);
  // args[0] is the group's own word, so a verb or help word can only be args[1].
  if (args.size() > 1 && IsHelpWord(args[1])) {
    std::fputs(ProgramHelp(verbs).c_str(), stdout);
    return kExitOk;
  }
  if (args.size() == 1) {
    std::fprintf(stderr, "minihost %s: needs %s\n", group.c_str(), VerbList(verbs).c_str());
  } else {
    std::fprintf(stderr, "minihost %s: unknown verb '%s'; use %s\n", group.c_str(),
                 args[1].c_str(), VerbList(verbs).c_str());
  }
  return kExitUserError;
}

}  // namespace

CommandMatch FindCommand(const std::vector<std::string>& args) {
  for (const Command* command : AllCommands()) {
    const std::string_view name = command->name;
    const size_t space = name.find(' ');
    // A one-word name needs one argument, a two-word name both; words tells RunProgram how many to
    // drop.
    if (space == std::string_view::npos) {
      if (!args.empty() && args[0] == name) return {command, 1};
    } else if (args.size() >= 2 && args[0] == name.substr(0, space) &&
               args[1] == name.substr(space + 1)) {
      return {command, 2};
    }
  }
  return {};
}

std::vector<const Command*> CommandsOfGroup(const std::string& group) {
  std::vector<const Command*> found;
  for (const Command* command : AllCommands()) {
    if (command->name.find(' ') != std::string_view::npos && GroupOf(*command) == group) {
      found.push_back(command);
    }
  }
  return found;
}

std::string ProgramHelp(const std::vector<const Command*>& commands) {
  std::string help = "usage: minihost COMMAND [options]\n\ncommands:\n";
  for (const Command* command : commands) {
    std::string line = "  " + std::string(command->name);
    // "render" makes a line of 8 characters and gets 6 spaces; a name over 10 characters just gets
    // two, its summary starting further right.
    line += line.size() + 2 <= kNameColumn ? std::string(kNameColumn - line.size(), ' ') : "  ";
    help += line + std::string(command->summary) + "\n";
  }
  help += "\n'minihost COMMAND --help' lists the options of a command; 'minihost --version' "
          "prints the version.\n";
  return help;
}

int RunProgram(const std::vector<std::string>& args) {
  // A signal at any moment ends a command the same way: one line, exit 1, no partial file.
  InstallOutputCleanup();
  // Help nobody asked for goes to standard error with an error status; requested help goes to
  // standard output with success.
  if (args.empty()) {
    std::fputs(ProgramHelp(AllCommands()).c_str(), stderr);
    return kExitUserError;
  }
  if (IsHelpWord(args[0])) {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    CommandMatch asked = FindCommand(rest);
    if (asked.command != nullptr) return RunCommand(*asked.command, {"--help"});
    // A command is tried before its group: "help scene new" shows that command's help, while "help
    // scene" lists the group's verbs.
    if (!rest.empty() && !CommandsOfGroup(rest[0]).empty()) return RunGroup(rest[0], {rest[0], "--help"});
    if (!rest.empty()) {
      std::fprintf(stderr, "minihost: unknown command '%s'; 'minihost --help' lists them\n",
                   rest[0].c_str());
      return kExitUserError;
    }
    std::fputs(ProgramHelp(AllCommands()).c_str(), stdout);
    return kExitOk;
  }
  // With further arguments a version word is looked up as a command instead.
  if (IsVersionWord(args[0]) && args.size() == 1) {
    std::printf("minihost %.*s\n", static_cast<int>(ProgramVersion().size()),
                ProgramVersion().data());
    return kExitOk;
  }
  CommandMatch match = FindCommand(args);
  if (match.command != nullptr) {
    return RunCommand(*match.command, std::vector<std::string>(args.begin() + match.words, args.end()));
  }
  // Reached only when no full name matched, so the verb is absent or unknown, or asks for help.
  if (!CommandsOfGroup(args[0]).empty()) return RunGroup(args[0], args);
  std::fprintf(stderr, "minihost: unknown command '%s'; 'minihost --help' lists them\n",
               args[0].c_str());
  return kExitUserError;
}

}  // namespace minihost::app

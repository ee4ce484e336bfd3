/*
 * Reads a command's arguments through its table of options and writes the help from the same
 * entries. A command first fills the table; Read then walks the arguments once, handing each value
 * to its entry's take function, which writes straight into the command's options. Required options
 * and whole-table checks come after that walk, when every value is in place. ReadCommandLine turns
 * the outcome into printed text and an exit status. A refusal can leave the options partly filled,
 * so the command has to stop on it.
 */
#include "minihost/app/arguments/option_table.h"

#include <algorithm>
#include <cstdio>

#include "minihost/app/exit_status.h"

namespace minihost::app {
namespace {

constexpr const char* kHelpOption = "--help";
constexpr const char* kShortHelpOption = "-h";
// Help's column of option descriptions (a longer option and value push it to the right), and
// the width its lines are wrapped to.
constexpr size_t kHelpColumn = 32;
constexpr size_t kHelpWidth = 100;

bool IsHelp(const std::string& arg) { return arg == kHelpOption || arg == kShortHelpOption; }

// A bare "--" and words with a single dash, such as "-5", are not options and go to the operands.
bool IsOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

// "  LEFT   TEXT", the text wrapped at word boundaries with its further lines at kHelpColumn.
std::string HelpLine(const std::string& left, const std::string& text) {
  std::string help;
  std::string line = "  " + left;
  // With "--size WxH" the line holds 12 characters and gets 20 spaces, so the text starts at
  // column 32. A left part that fills more than 30 characters gets two spaces instead, which keeps
  // it apart from its text.
  line += line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
  const size_t start = line.size();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (line.size() > start && line.size() + 1 + word.size() > kHelpWidth) {
      help += line + "\n";
      line = std::string(kHelpColumn, ' ');
    } else if (line.size() > start) {
      line += ' ';
    }
    line += word;
    at = end + 1;
  }
  return help + line + "\n";
}

}  // namespace

// The reference points into a vector that grows, so use it at once, as in Add(...).Required(): the
// next Add may move the entries and leave it dangling.
Option& OptionTable::Add(Option option) {
  options.push_back(std::move(option));
  return options.back();
}

Option& OptionTable::AddFlag(std::string name, bool& target, std::string help) {
  // The empty metavar is what marks a flag: Read then refuses "--name=value" and leaves the next
  // argument alone.
  Option option(std::move(name), "", "", std::move(help));
  option.take = [&target](const std::string&, std::string*) {
    target = true;
    return true;
  };
  return Add(std::move(option));
}

void OptionTable::AcceptOperands(
    std::string metavar, std::string help,
    std::function<bool(const std::string& operand, std::string* error)> take) {
  operandMetavar = std::move(metavar);
  operandHelp = std::move(help);
  takeOperand = std::move(take);
}

void OptionTable::AddCheck(std::function<bool(std::string* error)> check) {
  checks.push_back(std::move(check));
}

const Option* OptionTable::Find(const std::string& name) const {
  // The first entry of a name wins. Add does not look for duplicates, so a second entry of that
  // name would never be reached.
  for (const Option& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

OptionTable::Outcome OptionTable::Read(const std::vector<std::string>& args,
                                       std::string* error) const {
  // This scan comes before any take function runs, so asking for help changes no option. It also
  // matches a "-h" that stands where another option's value would be.
  if (std::any_of(args.begin(), args.end(), IsHelp)) return Outcome::kHelpAsked;
  // Holds the addresses of table entries, compared below to find required options that were not
  // given. They stay valid because the table does not grow while it is read.
  std::vector<const Option*> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!IsOption(arg)) {
      if (!takeOperand) {
        *error = "unexpected argument '" + arg + "'";
        return Outcome::kRefused;
      }
      if (!takeOperand(arg, error)) return Outcome::kRefused;
      continue;
    }
    // "--name=value" is the same as "--name value", as in most programs' command lines.
    const size_t equals = arg.find('=');
    // Without '=' the position is npos and the name is the whole argument. Only the first '='
    // splits, so a value may itself contain one.
    const std::string name = arg.substr(0, equals);
    const Option* option = Find(name);
    if (option == nullptr) {
      *error = "unknown option '" + name + "'";
      return Outcome::kRefused;
    }
    std::string value;
    if (equals != std::string::npos) {
      if (option->metavar.empty()) {
        *error = name + " takes no value";
        return Outcome::kRefused;
      }
      value = arg.substr(equals + 1);
    } else if (!option->metavar.empty()) {
      if (i + 1 >= args.size()) {
        *error = name + " needs " + option->description;
        return Outcome::kRefused;
      }
      // The next argument is the value whatever it looks like, which lets "-5" through but also
      // takes a following "--name" as the value. The increment keeps the loop from reading it
      // again.
      value = args[++i];
    }
    // Values are stored as they are met, so for options made by Add a repeated one keeps its last
    // value.
    if (!option->take(value, error)) return Outcome::kRefused;
    given.push_back(option);
  }
  for (const Option& option : options) {
    if (option.required && std::find(given.begin(), given.end(), &option) == given.end()) {
      *error = "give " + option.name + " " + option.metavar;
      return Outcome::kRefused;
    }
  }
  // Checks run last because they compare options with each other; the first that fails supplies
  // the error.
  for (const auto& check : checks) {
    if (!check(error)) return Outcome::kRefused;
  }
  return Outcome::kRead;
}

std::string OptionTable::Help(const Command& command) const {
  std::string help = "usage: " + ProgramAndName(command);
  if (!command.usage.empty()) help += " " + std::string(command.usage);
  help += "\n" + std::string(command.summary) + "\n";
  if (takeOperand) help += "\n" + HelpLine(operandMetavar, operandHelp);
  help += "\noptions:\n";
  for (const Option& option : options) {
    std::string left = option.name + (option.metavar.empty() ? "" : " " + option.metavar);
    std::string text = option.help;
    if (option.required) text += " (required)";
    if (!option.defaultText.empty()) text += " (default: " + option.defaultText + ")";
    help += HelpLine(left, text);
  }
  // Help is no table entry, since Read recognises it by itself, so its line is added by hand.
  help += HelpLine(kHelpOption, "print this help and exit");
  return help;
}

int ReportError(const Command& command, int status, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ProgramAndName(command).c_str(), text.c_str());
  return status;
}

std::optional<int> ReadCommandLine(const Command& command, const OptionTable& table,
                                   const std::vector<std::string>& args) {
  std::string error;
  switch (table.Read(args, &error)) {
    case OptionTable::Outcome::kRead:
      return std::nullopt;
    case OptionTable::Outcome::kHelpAsked:
      std::fputs(table.Help(command).c_str(), stdout);
      return kExitOk;
    case OptionTable::Outcome::kRefused:
      break;
  }
  return ReportError(command, kExitUserError, error);
}

}  // namespace minihost::app

// One table of options per command drives reading its arguments and writing its help, so that
// an option is added in one place. A command builds its table over its own options value: each
// entry names the option, its kind of value and the member that receives it.
//
//   RenderOptions options;
//   OptionTable table;
//   table.Add("--size", ImageSizeValue(), options.size, "the output's size", "the image's size");
//   table.AddFlag("--skip-existing", options.skipExisting, "leave frames that exist alone");
//   if (std::optional<int> done = ReadCommandLine(kRenderCommand, table, args)) return *done;
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "minihost/app/command.h"
#include "minihost/app/failure.h"
#include "minihost/app/arguments/value_kinds.h"

namespace minihost::app {

struct Option {
  Option(std::string optionName, std::string valueForm, std::string valueDescription,
         std::string helpText)
      : name(std::move(optionName)),
        metavar(std::move(valueForm)),
        description(std::move(valueDescription)),
        help(std::move(helpText)) {}

  std::string name;         // "--size"
  std::string metavar;      // the value's form, "WxH"; empty for a flag, which takes none
  std::string description;  // what a value must be, for errors
  std::string help;         // what the option does, in a line
  std::string defaultText;  // help's "(default: ...)"; empty: no default is shown
  bool required = false;
  // Reads the value (empty for a flag) into the command's options; false with *error.
  std::function<bool(const std::string& value, std::string* error)> take;

  Option& Required() {
    required = true;
    return *this;
  }
};

namespace detail {
// What an option's target holds: T itself, or the T of an optional.
template <typename T>
struct Held {
  using Type = T;
  static constexpr bool kOptional = false;
};
template <typename T>
struct Held<std::optional<T>> {
  using Type = T;
  static constexpr bool kOptional = true;
};
}  // namespace detail

class OptionTable {
 public:
  // An option as is; answers it, to mark it Required().
  Option& Add(Option option);

  // An option whose value of kind goes to target (a T, something T converts to, or an optional
  // of it). Without defaultText, a target that is not optional shows its present value as the
  // default.
  template <typename T, typename Target>
  Option& Add(std::string name, const ValueKind<T>& kind, Target& target, std::string help,
              std::string defaultText = {}) {
    using Holding = detail::Held<Target>;
    if constexpr (!Holding::kOptional) {
      if (defaultText.empty() && kind.print) defaultText = kind.print(static_cast<T>(target));
    }
    Option option(name, kind.metavar, kind.description, std::move(help));
    option.defaultText = std::move(defaultText);
    option.take = [name, kind, &target](const std::string& value, std::string* error) {
      std::optional<T> parsed = kind.parse(value);
      if (!parsed) {
        *error = name + " takes " + kind.description + ", not '" + value + "'";
        return false;
      }
      target = static_cast<typename Holding::Type>(*parsed);
      return true;
    };
    return Add(std::move(option));
  }

  // An option without a value, which sets target to true.
  Option& AddFlag(std::string name, bool& target, std::string help);

  // The arguments that are not options, in order, go to take; a table without one refuses them.
  void AcceptOperands(std::string metavar, std::string help,
                      std::function<bool(const std::string& operand, std::string* error)> take);

  // A rule over the options as a whole, checked in order after every argument was read.
  void AddCheck(std::function<bool(std::string* error)> check);

  enum class Outcome { kRead, kHelpAsked, kRefused };
  // Reads args in order. --help (or -h) anywhere asks for help and reads nothing. Refuses an
  // option the table lacks as unknown, an option without its value, a value that is not of its
  // kind, an operand the table does not take, a missing required option and a failed check.
  Outcome Read(const std::vector<std::string>& args, std::string* error) const;

  // The command's help: its usage line, summary, operands and every option with its values and
  // default.
  std::string Help(const Command& command) const;

  const std::vector<Option>& Options() const { return options; }

 private:
  const Option* Find(const std::string& name) const;

  std::vector<Option> options;
  std::string operandMetavar;
  std::string operandHelp;
  std::function<bool(const std::string&, std::string*)> takeOperand;
  std::vector<std::function<bool(std::string*)>> checks;
};

// Reads args through the table for command. Answers kExitOk after printing the help on
// standard output when it was asked for, kExitUserError after one line "minihost NAME: ERROR"
// on standard error when an argument was refused, and nothing when the command goes on.
std::optional<int> ReadCommandLine(const Command& command, const OptionTable& table,
                                   const std::vector<std::string>& args);


}  // namespace minihost::app

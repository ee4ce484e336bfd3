/*
 * Turns one line of text into an Action: the first word picks the verb, which decides how many
 * words may follow and how they are converted. A failure yields no action and one message that
 * quotes the whole line. No editor is consulted, so an id that parses may still belong to no
 * control on any page.
 */
#include "minihost/app/edit/edit_action.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "minihost/app/edit/control_names.h"
#include "minihost/app/arguments/value_parsers.h"

namespace minihost::app {
namespace {

// Control ids are 16-bit: a dialog template stores them in a WORD.
constexpr int kLargestControlId = 0xFFFF;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A control by its id or its name.
std::optional<int> ParseControl(const std::string& text) {
  // The name table comes first; text it does not know must be a number from 0 to 65535.
  if (std::optional<int> named = ControlIdOfName(text)) return named;
  std::optional<int> value = ParseWholeNumber<int>(text);
  if (!value || *value < 0 || *value > kLargestControlId) return std::nullopt;
  return value;
}

// What follows the first count words of text, without the blanks around it.
std::string RestAfterWords(const std::string& text, size_t count) {
  // These are the characters at which stream extraction splits words in the C locale, so the count
  // here agrees with Words.
  const char* const kBlanks = " \t\n\r\f\v";
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    at = text.find_first_not_of(kBlanks, at);
    // For "enter 12  a b " and a count of 2, at moves to 5 and then 8, begin is 10, and the result
    // is "a b" with its inner blank kept.
    at = text.find_first_of(kBlanks, at);
  }
  const size_t begin = text.find_first_not_of(kBlanks, at);
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(kBlanks) + 1 - begin);
}

}  // namespace

std::optional<Action> ParseAction(const std::string& text, std::string* error) {
  std::vector<std::string> words = Words(text);
  Action action;
  action.text = text;
  auto bad = [&](const std::string& why) {
    *error = "action '" + text + "': " + why;
    return std::nullopt;
  };
  if (words.empty()) return bad("empty");
  const std::string& verb = words[0];
  auto needs = [&](size_t count) { return words.size() == count + 1; };
  // Reads words[1], so each verb checks its word count before calling this.
  auto id = [&]() -> bool {
    auto parsed = ParseControl(words[1]);
    if (parsed) action.id = *parsed;
    return parsed.has_value();
  };
  auto notControl = [&]() {
    return bad("'" + words[1] + "' is not a control id or name (edit --list shows them)");
  };
  if (verb == "click") {
    action.kind = ActionKind::kClick;
    if (!needs(1)) return bad("takes a control: click ID");
    if (!id()) return notControl();
  } else if (verb == "spin") {
    action.kind = ActionKind::kSpin;
    if (!needs(2)) return bad("takes a spinner and a value: spin ID VALUE");
    if (!id()) return notControl();
    auto value = ParseFiniteNumber(words[2]);
    if (!value) return bad("'" + words[2] + "' is not a number");
    action.value = *value;
  } else if (verb == "enter") {
    action.kind = ActionKind::kEnter;
    // A minimum instead of an exact count, because the typed value may itself contain blanks.
    if (words.size() < 3) return bad("takes an edit and a value: enter ID VALUE");
    if (!id()) return notControl();
    // What is typed is the rest of the action after the id.
    action.argument = RestAfterWords(text, 2);
  } else if (verb == "choose") {
    action.kind = ActionKind::kChoose;
    if (words.size() < 2) return bad("takes a file: choose FILE");
    // Resolved against the current directory now, at parsing, and taken from the raw text so that
    // a file name with blanks stays whole.
    action.argument = std::filesystem::absolute(RestAfterWords(text, 1)).string();
  } else if (verb == "cancel") {
    action.kind = ActionKind::kCancel;
    if (!needs(0)) return bad("takes nothing");
  } else if (verb == "time") {
    action.kind = ActionKind::kTime;
    if (!needs(1)) return bad("takes a time in ticks: time T");
    std::optional<TimeTicks> t = ParseWholeNumber<TimeTicks>(words[1]);
    if (!t) return bad("'" + words[1] + "' is not a time in ticks");
    action.time = *t;
  } else if (verb == "paint") {
    action.kind = ActionKind::kPaint;
    if (!needs(0)) return bad("takes nothing");
  } else {
    return bad("unknown; use click, spin, enter, choose, cancel, time or paint");
  }
  return action;
}

}  // namespace minihost::app

// The actions of the edit command's --do: what a user does at the parameter editor, read from
// one line of text ("click field-odd", "spin 1123 12", "enter playback-rate-edit 2.5",
// "choose clip.ifl"). A control is named by its id or its name (control_names.h).
#pragma once

#include <optional>
#include <string>

#include "host/types.h"

namespace minihost::app {

enum class ActionKind { kClick, kSpin, kEnter, kChoose, kCancel, kTime, kPaint };

struct Action {
  ActionKind kind = ActionKind::kPaint;
  std::string text;      // as given, for messages
  int id = 0;            // click, spin, enter: the control
  double value = 0.0;    // spin
  std::string argument;  // enter: the typed text; choose: the file, made absolute
  TimeTicks time = 0;    // time
};

// Reads one action; answers nothing with *error ("action 'TEXT': why") for an unknown verb, a
// missing or extra word, or a word that is not what the verb takes.
std::optional<Action> ParseAction(const std::string& text, std::string* error);

}  // namespace minihost::app

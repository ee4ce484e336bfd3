// The user at the host's material editor: finds the control that an edit action names, on the
// page that has it, and acts on it as a user would.
#pragma once

#include <string>

#include "host/win32.h"
#include "minihost/app/edit/edit_action.h"
#include "minihost/ui/material_editor.h"

namespace minihost::app {

class EditSession {
 public:
  explicit EditSession(ui::MaterialEditor& editor) : materialEditor(editor) {}

  // Answers false with *error when the action names no control of the right kind. A control
  // that does not respond (disabled, hidden) is reported on standard error and the session
  // goes on, as a user's click on a disabled control does nothing.
  bool Perform(const Action& action, std::string* error);
  // Empty, or the last choose action when it named a file that is not there or cannot be
  // read, with the reason: "action 'choose F': F: file not found".
  const std::string& UnreadableChoice() const { return unreadableChoice; }

 private:
  HWND Reach(const Action& action, std::string* error);
  bool Click(const Action& action, std::string* error);
  bool Spin(const Action& action, std::string* error);
  bool Enter(const Action& action, std::string* error);
  bool ChooseFile(const std::optional<std::string>& file, const Action& action,
                  std::string* error);

  ui::MaterialEditor& materialEditor;
  std::string unreadableChoice;
};

}  // namespace minihost::app

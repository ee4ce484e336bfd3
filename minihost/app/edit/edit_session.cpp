#include "minihost/app/edit/edit_session.h"

#include <optional>
#include <utility>

#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/file_chooser.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/ui/user_actions.h"
#include "minihost/ui/window_lookup.h"
#include "minihost/ui/window_styles.h"

namespace minihost::app {
namespace {

void Warn(const std::string& text) { ReportError(kEditCommand, kExitOk, text); }

void Unanswered(const Action& action) {
  Warn("action '" + action.text + "': the control does not respond (disabled or not clickable)");
}

// The file dialog's answer while one click runs.
class ScopedChooser {
 public:
  explicit ScopedChooser(bmm::FileChooser chooser)
      : previous(bmm::SetFileChooser(std::move(chooser))) {}
  ~ScopedChooser() { bmm::SetFileChooser(std::move(previous)); }
  ScopedChooser(const ScopedChooser&) = delete;
  ScopedChooser& operator=(const ScopedChooser&) = delete;

 private:
  bmm::FileChooser previous;
};

}  // namespace

bool EditSession::Perform(const Action& action, std::string* error) {
  switch (action.kind) {
    case ActionKind::kClick: return Click(action, error);
    case ActionKind::kSpin: return Spin(action, error);
    case ActionKind::kEnter: return Enter(action, error);
    case ActionKind::kChoose: return ChooseFile(action.argument, action, error);
    case ActionKind::kCancel: return ChooseFile(std::nullopt, action, error);
    case ActionKind::kTime:
      materialEditor.SetTime(action.time);
      return true;
    case ActionKind::kPaint:
      materialEditor.PaintPendingPages();
      return true;
  }
  return true;
}

// The control with id on the first page that has one; a rolled-up page is opened first, as
// a user opens it to reach the control.
HWND EditSession::Reach(const Action& action, std::string* error) {
  HWND page = materialEditor.FindPageWithControl(action.id);
  if (page == nullptr) {
    *error = "action '" + action.text + "': no page has a control " + std::to_string(action.id);
    return nullptr;
  }
  if (materialEditor.IsPageRolledUp(page) != 0) materialEditor.SetPageRolledUp(page, false);
  return ui::FindControl(page, action.id);
}

bool EditSession::Click(const Action& action, std::string* error) {
  HWND control = Reach(action, error);
  if (control == nullptr) return false;
  if (!ui::ClickControl(control)) Unanswered(action);
  return true;
}

bool EditSession::Spin(const Action& action, std::string* error) {
  HWND spinner = Reach(action, error);
  if (spinner == nullptr) return false;
  if (!ui::IsWindowClass(spinner, ui::kSpinnerClass)) {
    *error = "action '" + action.text + "': control " + std::to_string(action.id) +
             " is not a spinner";
    return false;
  }
  if (!ui::PressSpinner(spinner)) {
    Unanswered(action);
    return true;
  }
  ui::DragSpinnerTo(spinner, action.value);
  ui::ReleaseSpinner(spinner, true);
  return true;
}

bool EditSession::Enter(const Action& action, std::string* error) {
  HWND edit = Reach(action, error);
  if (edit == nullptr) return false;
  if (!ui::IsWindowClass(edit, ui::kCustEditClass)) {
    *error = "action '" + action.text + "': control " + std::to_string(action.id) +
             " is not a custom edit";
    return false;
  }
  if (!ui::EnterText(edit, action.argument)) {
    Warn("action '" + action.text + "': the value was not taken");
  }
  return true;
}

// Clicks the map's file button with the file dialog set to answer file (or to be cancelled).
bool EditSession::ChooseFile(const std::optional<std::string>& file, const Action& action,
                std::string* error) {
  // The map is handed the name as a user would type it and reports a missing file itself; the
  // session remembers it, so that the name is not saved.
  if (file) {
    bmm::FileStamp stamp;
    const bmm::BmmError refused = bmm::CheckReadableFile(*file, &stamp);
    unreadableChoice = refused.Failed() ? "action '" + action.text + "': " + refused.text : "";
  }
  Action click = action;
  click.id = kestrum::kMapFileButtonId;
  HWND button = Reach(click, error);
  if (button == nullptr) return false;
  ScopedChooser chooser([file](BitmapInfo& info, const char*) {
    if (!file) return false;
    info.SetName(file->c_str());
    return true;
  });
  if (!ui::ClickControl(button)) Unanswered(action);
  return true;
}

}  // namespace minihost::app

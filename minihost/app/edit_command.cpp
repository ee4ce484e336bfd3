// minihost edit: opens the parameter editor of a scene's root 0 in the host's material editor,
// performs a user's actions on its pages, prints the map's settings and saves the scene.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/bitmaptex.h"
#include "host/custcont.h"
#include "host/ticks.h"
#include "minihost/app/commands.h"
#include "minihost/app/map_options.h"
#include "minihost/bmm/file_chooser.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"
#include "minihost/scene/scene_file.h"
#include "minihost/ui/material_editor.h"
#include "minihost/ui/user_actions.h"
#include "minihost/win32/host_window.h"
#include "minihost/win32/message_box.h"
#include "minihost/win32/window_styles.h"

namespace minihost::app {

namespace {

constexpr int kExitOk = 0;

enum class ActionKind { kClick, kSpin, kEnter, kChoose, kCancel, kTime, kPaint };

// Which fields count depends on kind; the others keep their defaults. ParseAction fills it and
// EditSession::Perform acts on it.
struct Action {
  ActionKind kind = ActionKind::kPaint;
  std::string text;  // as given, for messages
  int id = 0;
  double value = 0.0;      // spin
  std::string argument;    // enter: the typed text; choose: the file
  TimeTicks time = 0;      // time
};

struct EditOptions {
  MapOptions map;
  std::vector<Action> actions;
  std::string saveFile;
};

// Hands status back so that a caller can report and return in one statement.
int Fail(int status, const std::string& text) {
  std::fprintf(stderr, "minihost edit: %s\n", text.c_str());
  return status;
}

// For trouble that does not end the session: it prints like Fail but leaves the exit status alone.
void Warn(const std::string& text) { std::fprintf(stderr, "minihost edit: %s\n", text.c_str()); }

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::optional<long long> ParseInteger(const std::string& text) {
  // Without this, strtoll would stop at the terminator at once and an empty text would pass as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be used up: "12x" stops at the x and is refused.
  if (*end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<int> ParseControlId(const std::string& text) {
  auto value = ParseInteger(text);
  // The range is tested on the wide value before the cast; otherwise 4294967297 could be narrowed
  // to id 1.
  if (!value || *value < 0 || *value > 0xFFFF) return std::nullopt;  // ids are 16-bit
  return static_cast<int>(*value);
}

std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The finite test turns away "inf" and "nan", which strtod accepts, and also "1e999", which
  // overflows to infinity.
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Checks the form of an action only. Whether the control exists and is of the right kind is found
// out later, in EditSession.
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
  // Uses words[1], so the word count has to be checked before each call.
  auto id = [&]() -> bool {
    auto parsed = ParseControlId(words[1]);
    if (parsed) action.id = *parsed;
    return parsed.has_value();
  };
  if (verb == "click") {
    action.kind = ActionKind::kClick;
    if (!needs(1)) return bad("takes a control id: click ID");
    if (!id()) return bad("'" + words[1] + "' is not a control id");
  } else if (verb == "spin") {
    action.kind = ActionKind::kSpin;
    if (!needs(2)) return bad("takes a spinner id and a value: spin ID VALUE");
    if (!id()) return bad("'" + words[1] + "' is not a control id");
    auto value = ParseNumber(words[2]);
    if (!value) return bad("'" + words[2] + "' is not a number");
    action.value = *value;
  } else if (verb == "enter") {
    action.kind = ActionKind::kEnter;
    // Only a lower limit, since the value to type may have several words.
    if (words.size() < 3) return bad("takes an edit id and a value: enter ID VALUE");
    if (!id()) return bad("'" + words[1] + "' is not a control id");
    // What is typed is the rest of the action after the id.
    size_t at = text.find(words[1]) + words[1].size();
    // The id has digits and the verb has none, so the search above finds the id itself. In "enter
    // 1123  2.5 x", at is 10, begin 12 and end 16, which gives "2.5 x".
    size_t begin = text.find_first_not_of(" \t", at);
    size_t end = text.find_last_not_of(" \t");
    action.argument = text.substr(begin, end + 1 - begin);
  } else if (verb == "choose") {
    action.kind = ActionKind::kChoose;
    if (words.size() < 2) return bad("takes a file: choose FILE");
    // The 6 is the length of "choose". For "choose my clip.ifl" begin is 7, and the file name
    // keeps its blank.
    size_t begin = text.find_first_not_of(" \t", text.find("choose") + 6);
    size_t end = text.find_last_not_of(" \t");
    action.argument = std::filesystem::absolute(text.substr(begin, end + 1 - begin)).string();
  } else if (verb == "cancel") {
    action.kind = ActionKind::kCancel;
    if (!needs(0)) return bad("takes nothing");
  } else if (verb == "time") {
    action.kind = ActionKind::kTime;
    if (!needs(1)) return bad("takes a time in ticks: time T");
    auto t = ParseInteger(words[1]);
    // Compared as long long, so a time too large for TimeTicks is refused instead of wrapping in
    // the cast below.
    if (!t || *t < std::numeric_limits<TimeTicks>::min() ||
        *t > std::numeric_limits<TimeTicks>::max()) {
      return bad("'" + words[1] + "' is not a time in ticks");
    }
    action.time = static_cast<TimeTicks>(*t);
  } else if (verb == "paint") {
    action.kind = ActionKind::kPaint;
    if (!needs(0)) return bad("takes nothing");
  } else {
    return bad("unknown; use click, spin, enter, choose, cancel, time or paint");
  }
  return action;
}

bool ParseEditOptions(Args args, EditOptions& options, std::string* error) {
  // The loop below refuses every option but --do and --save, so the map's options must be gone
  // from args by then. Taking args by value leaves the caller's list as it was.
  if (!ParseMapOptions(args, options.map, error)) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option != "--do" && option != "--save") {
      *error = "unknown option '" + option + "'";
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    // Advancing i here makes the next argument a value whatever it looks like, even if it starts
    // with dashes.
    const std::string& value = args[++i];
    if (option == "--save") {
      // A repeated --save replaces the earlier name, while repeated --do options add up in the
      // order given.
      options.saveFile = value;
      continue;
    }
    // Actions are parsed before the scene is opened, so a misspelt one stops the command before
    // any action has run.
    auto action = ParseAction(value, error);
    if (!action) return false;
    options.actions.push_back(*action);
  }
  if (options.map.sceneFile.empty()) {
    *error = "edit needs --scene FILE";
    return false;
  }
  return true;
}

// The user at the material editor: finds the control a step names and acts on it.
class EditSession {
 public:
  explicit EditSession(ui::MaterialEditor& editor) : materialEditor(editor) {}

  // Answers false with *error when the action names no control of the right kind.
  bool Perform(const Action& action, std::string* error) {
    // Time and paint address no control and cannot fail; cancel is a choose without a file.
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

 private:
  // The control with id on the first page that has one; a rolled-up page is opened first, as
  // a user opens it to reach the control.
  HWND Reach(const Action& action, std::string* error) {
    // Looks through the pages afresh for each action, so nothing is remembered from one action to
    // the next.
    HWND page = materialEditor.FindPageWithControl(action.id);
    if (page == nullptr) {
      *error = "action '" + action.text + "': no page has a control " + std::to_string(action.id);
      return nullptr;
    }
    if (materialEditor.IsPageRolledUp(page) != 0) materialEditor.SetPageRolledUp(page, false);
    return ui::FindControl(page, action.id);
  }

  static void Unanswered(const Action& action) {
    Warn("action '" + action.text + "': the control does not respond (disabled or not clickable)");
  }

  bool Click(const Action& action, std::string* error) {
    HWND control = Reach(action, error);
    if (control == nullptr) return false;
    // A control that exists but ignores the click gives a warning and still counts as performed;
    // false is kept for a control that cannot be found.
    if (!ui::ClickControl(control)) Unanswered(action);
    return true;
  }

  bool Spin(const Action& action, std::string* error) {
    HWND spinner = Reach(action, error);
    if (spinner == nullptr) return false;
    if (!ui::IsWindowClass(spinner, ui::kSpinnerClass)) {
      *error = "action '" + action.text + "': control " + std::to_string(action.id) +
               " is not a spinner";
      return false;
    }
    // Press, drag and release together make up one mouse drag. If the press is not taken there is
    // no drag to continue, so the other two are skipped.
    if (!ui::PressSpinner(spinner)) {
      Unanswered(action);
      return true;
    }
    ui::DragSpinnerTo(spinner, action.value);
    ui::ReleaseSpinner(spinner, true);
    return true;
  }

  bool Enter(const Action& action, std::string* error) {
    HWND edit = Reach(action, error);
    if (edit == nullptr) return false;
    // Accepts the custom edit class alone; a plain edit control is refused here.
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
  bool ChooseFile(const std::optional<std::string>& file, const Action& action,
                  std::string* error) {
    // Works on a copy: Reach needs the file button's id, while the messages still quote the action
    // the user gave.
    Action click = action;
    click.id = kestrum::kMapFileButtonId;
    HWND button = Reach(click, error);
    if (button == nullptr) return false;
    // Has to be in place before the click, as the dialog is answered while the button is being
    // handled. An absent file makes the chooser return false, which stands for a cancelled dialog.
    ScopedChooser chooser([file](BitmapInfo& info, const char*) {
      if (!file) return false;
      info.SetName(file->c_str());
      return true;
    });
    if (!ui::ClickControl(button)) Unanswered(action);
    return true;
  }

  // The file dialog's answer while one click runs.
  class ScopedChooser {
   public:
    // Installing a chooser yields the one it replaces, which the destructor puts back on every way
    // out of the scope.
    explicit ScopedChooser(bmm::FileChooser chooser)
        : previous(bmm::SetFileChooser(std::move(chooser))) {}
    ~ScopedChooser() { bmm::SetFileChooser(std::move(previous)); }
    // A copy would put the previous chooser back a second time, so copying is ruled out.
    ScopedChooser(const ScopedChooser&) = delete;
    ScopedChooser& operator=(const ScopedChooser&) = delete;

   private:
    bmm::FileChooser previous;
  };

  // Held by reference, so the editor must outlive the session; RunEdit declares it first for that
  // reason.
  ui::MaterialEditor& materialEditor;
};

const char* Named(int value, std::initializer_list<std::pair<int, const char*>> names) {
  for (const auto& [v, name] : names) {
    if (v == value) return name;
  }
  return nullptr;
}

// A value outside the table is printed as its number: an alpha source of 1, which has no name
// below, comes out as "1".
std::string NameOrNumber(int value, std::initializer_list<std::pair<int, const char*>> names) {
  const char* name = Named(value, names);
  return name != nullptr ? name : std::to_string(value);
}

// The field order as the map stores it: its field-order chunk, absent for even.
std::optional<int32_t> StoredFieldOrder(Texmap& map) {
  scene::MemorySink sink;
  scene::SaveStream save(sink);
  // The order is read by saving the map into memory and loading the result, so both the save and
  // its finish must succeed before the bytes are used.
  if (map.Save(&save) != kIoOk || save.Finish() != kIoOk) return std::nullopt;
  scene::MemorySource source(sink.Bytes());
  scene::LoadStream load(source);
  // Stays 0, which prints as even, when the map wrote no such chunk.
  int32_t order = 0;
  IOResult read = scene::ReadChildChunks(load, [&](uint16_t id) {
    // Other chunks are answered with success and left unread, so the walk goes on past them.
    return id == kestrum::kFieldOrderChunk ? scene::ReadValue(load, order) : kIoOk;
  });
  if (read != kIoOk) return std::nullopt;
  return order;
}

// A number with as many digits as its type holds: 7 for a float, 10 for frames from ticks.
std::string FormatNumber(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

void PrintSettings(const OpenedMap& opened) {
  BitmapTextureInterface* settings = opened.Settings();
  if (settings == nullptr) return;
  // The name may be null, which must not reach the %s below.
  const char* name = settings->GetMapName();
  std::printf("map: %s\n", name != nullptr ? name : "");
  std::printf("filter: %s\n",
              NameOrNumber(settings->GetFilterMode(), {{0, "pyramidal"}, {1, "sat"}, {2, "none"}})
                  .c_str());
  std::printf("alpha: %s\n",
              NameOrNumber(settings->GetAlphaSource(), {{0, "image"}, {2, "rgb"}, {3, "none"}})
                  .c_str());
  std::printf("mono: %s\n",
              NameOrNumber(settings->GetMonoOutput(0), {{0, "rgb"}, {1, "alpha"}}).c_str());
  std::printf("end: %s\n", NameOrNumber(settings->GetEndCondition(),
                                        {{0, "loop"}, {1, "pingpong"}, {2, "hold"}})
                               .c_str());
  // Other map classes have no field order line. For this one, a failed save or load prints
  // "unknown" instead of a guess.
  if (opened.Map()->ClassID() == kestrum::kFieldMapClassId) {
    auto order = StoredFieldOrder(*opened.Map());
    std::printf("field-order: %s\n",
                order ? NameOrNumber(*order, {{0, "even"}, {1, "odd"}}).c_str() : "unknown");
  }
  TimeTicks start = settings->GetStartTime();
  int tpf = GetTicksPerFrame();
  std::printf("start-time: %d\n", static_cast<int>(start));
  // The cast keeps the fraction: with 160 ticks to a frame, a start of 100 prints 0.625, where
  // integer division would give 0.
  std::printf("start-frame: %s\n", FormatNumber(static_cast<double>(start) / tpf, 10).c_str());
  // Seven digits hide the noise of float storage, so a rate of 0.1 prints as 0.1.
  std::printf("rate: %s\n", FormatNumber(settings->GetPlaybackRate(), 7).c_str());
}

}  // namespace

int RunEdit(const Args& args) {
  EditOptions options;
  std::string error;
  if (!ParseEditOptions(args, options, &error)) return Fail(kExitUserError, error);
  // Comes before OpenMap so that message boxes raised while the scene loads are printed too.
  PrintMessageBoxesOnStdout();
  int status = kExitInternalError;
  std::unique_ptr<OpenedMap> opened = OpenMap(options.map, &error, &status);
  if (opened == nullptr) return Fail(status, error);

  {
    // The inner scope ends the editor's life before the settings are printed and the scene is
    // saved, while the map it edits lives on in opened.
    ui::MaterialEditor materialEditor;
    if (materialEditor.OpenEditor(opened->Map()) == nullptr) {
      return Fail(kExitUserError, "the map of the scene has no parameter editor");
    }
    EditSession session(materialEditor);
    for (const Action& action : options.actions) {
      // The first failing action ends the command, so nothing is printed of the settings and no
      // scene is written.
      if (!session.Perform(action, &error)) return Fail(kExitUserError, error);
    }
    materialEditor.CloseEditor();
  }
  std::fflush(stdout);
  PrintSettings(*opened);

  // Saving comes last and only on request, so the settings have been printed even when the file
  // cannot be written.
  if (!options.saveFile.empty() &&
      !scene::SaveScene(options.saveFile, opened->Roots(), GetTicksPerFrame(), &error)) {
    return Fail(kExitUserError, error);
  }
  return kExitOk;
}

}  // namespace minihost::app

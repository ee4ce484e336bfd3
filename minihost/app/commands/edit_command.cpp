// minihost edit: opens the parameter editor of a scene's root 0 in the host's material editor,
// performs a user's actions on its pages, prints the map's settings and saves the scene.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bitmaptex.h"
#include "host/ticks.h"
#include "minihost/app/arguments/choices.h"
#include "minihost/app/commands.h"
#include "minihost/app/edit/control_listing.h"
#include "minihost/app/edit/edit_action.h"
#include "minihost/app/edit/edit_session.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/map/map_inputs.h"
#include "minihost/app/map/map_options.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"
#include "minihost/scene/scene_file.h"
#include "minihost/ui/material_editor.h"
#include "minihost/ui/message_box.h"

namespace minihost::app {

namespace {

struct EditOptions {
  MapOptions map;
  std::vector<Action> actions;
  std::string saveFile;
  bool listControls = false;
};

void AddEditOptions(OptionTable& table, EditOptions& options) {
  AddMapOptions(table, options.map, MapSources::kSceneOnly);
  Option action("--do", "ACTION", "an action",
                "an action on the editor's pages, in order: click CONTROL, spin CONTROL VALUE, "
                "enter CONTROL TEXT, choose FILE, cancel, time T, paint; a CONTROL by its id or "
                "its name (1130 or field-odd; --list shows them)");
  action.take = [&options](const std::string& text, std::string* error) {
    std::optional<Action> parsed = ParseAction(text, error);
    if (parsed) options.actions.push_back(*parsed);
    return parsed.has_value();
  };
  table.Add(std::move(action));
  table.Add("--save", TextValue("FILE", "a file name"), options.saveFile,
            "write the scene with the edited map");
  table.AddFlag("--list", options.listControls,
                "after the actions, list the pages' controls: id, name, kind, state and value");
  table.AddCheck([&options](std::string* error) {
    if (!options.map.sceneFile.empty()) return true;
    *error = "edit needs --scene FILE";
    return false;
  });
}

// The field order as the map stores it: its field-order chunk, absent for even.
std::optional<int32_t> StoredFieldOrder(Texmap& map) {
  scene::MemorySink sink;
  scene::SaveStream save(sink);
  if (map.Save(&save) != kIoOk || save.Finish() != kIoOk) return std::nullopt;
  scene::MemorySource source(sink.Bytes());
  scene::LoadStream load(source);
  int32_t order = 0;
  IOResult read = scene::ReadChildChunks(load, [&](uint16_t id) {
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

void PrintSetting(const char* key, const ChoiceTable<int32_t>& choices, int32_t value) {
  std::printf("%s: %s\n", key, NameOrNumber(choices, value).c_str());
}

void PrintSettings(const OpenedMap& opened) {
  BitmapTextureInterface* settings = opened.Settings();
  if (settings == nullptr) return;
  const char* name = settings->GetMapName();
  std::printf("map: %s\n", name != nullptr ? name : "");
  PrintSetting("filter", FilterChoices(), settings->GetFilterMode());
  PrintSetting("alpha", AlphaSourceChoices(), settings->GetAlphaSource());
  PrintSetting("mono", MonoOutputChoices(), settings->GetMonoOutput(0));
  PrintSetting("end", EndConditionChoices(), settings->GetEndCondition());
  if (opened.Map()->ClassID() == kestrum::kFieldMapClassId) {
    std::optional<int32_t> order = StoredFieldOrder(*opened.Map());
    std::printf("field-order: %s\n",
                order ? NameOrNumber(FieldOrderChoices(), *order).c_str() : "unknown");
  }
  TimeTicks start = settings->GetStartTime();
  int tpf = GetTicksPerFrame();
  std::printf("start-time: %d\n", static_cast<int>(start));
  std::printf("start-frame: %s\n", FormatNumber(static_cast<double>(start) / tpf, 10).c_str());
  std::printf("rate: %s\n", FormatNumber(settings->GetPlaybackRate(), 7).c_str());
}

int RunEdit(const Args& args) {
  EditOptions options;
  OptionTable table;
  AddEditOptions(table, options);
  if (std::optional<int> done = ReadCommandLine(kEditCommand, table, args)) return *done;
  std::string error;
  PrintMessageBoxesOnStdout();
  int status = kExitInternalError;
  FootageStudies studies;
  std::unique_ptr<OpenedMap> opened = OpenMap(options.map, studies, &error, &status);
  if (opened == nullptr) return ReportError(kEditCommand, status, error);

  // The files the map read before the actions stay inputs: a choice does not make them free.
  OutputCollisions mapFiles;
  AddMapInputs(mapFiles, MapName(*opened));
  std::string unreadableChoice;
  {
    ui::MaterialEditor materialEditor;
    if (materialEditor.OpenEditor(opened->Map()) == nullptr) {
      return ReportError(kEditCommand, kExitUserError,
                         "the map of the scene has no parameter editor");
    }
    EditSession session(materialEditor);
    for (const Action& action : options.actions) {
      if (!session.Perform(action, &error)) return ReportError(kEditCommand, kExitUserError, error);
    }
    unreadableChoice = session.UnreadableChoice();
    if (options.listControls) {
      std::fflush(stdout);
      std::fputs(ListControls(materialEditor).c_str(), stdout);
    }
    materialEditor.CloseEditor();
  }
  std::fflush(stdout);
  PrintSettings(*opened);
  // The warning is about the map as the actions left it, which is what a save keeps.
  if (opened->Settings() != nullptr) {
    std::fflush(stdout);
    PrintMapFieldOrderWarning(studies, kEditCommand, *opened->Map(),
                              opened->Settings()->GetMapName());
  }

  // A scene saved with a file the map cannot read would fail every render of it.
  if (!options.saveFile.empty() && !unreadableChoice.empty()) {
    return ReportError(kEditCommand, kExitUserError,
                       "not saved to " + options.saveFile + ": " + unreadableChoice);
  }
  // The scene may be saved over itself (it is read whole); never over the map's footage.
  if (!options.saveFile.empty()) {
    AddMapInputs(mapFiles, MapName(*opened));
    std::string refused = mapFiles.CheckOutput("the saved scene", options.saveFile, false);
    if (!refused.empty()) return ReportError(kEditCommand, kExitUserError, refused);
  }
  if (!options.saveFile.empty() &&
      !scene::SaveScene(options.saveFile, opened->Roots(), GetTicksPerFrame(), &error,
                        opened->Rate())) {
    return ReportError(kEditCommand, kExitUserError, error);
  }
  return kExitOk;
}

}  // namespace

const Command kEditCommand = {
    "edit", "--scene FILE [--do ACTION]... [--list] [--save FILE]",
    "open the parameter editor on a scene's map, act on it as a user, print its settings",
    RunEdit};

}  // namespace minihost::app

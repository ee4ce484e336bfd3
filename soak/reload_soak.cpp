/*
 * Opens the map in a material editor, finds the page with the Reload button and repeats one cycle:
 * set the time, click, paint, load the map's files, sample one colour, clear the host's logs,
 * record the memory. The editor stays open through all cycles, and the page and button handles
 * found at the start serve each of them. A click without response or a missing image ends the run
 * at once, without figures.
 */
#include "soak/reload_soak.h"

#include <chrono>
#include <cstdio>

#include "host/shading.h"
#include "host/ticks.h"
#include "minihost/core/hold_log.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/material_editor.h"
#include "minihost/ui/message_box.h"
#include "minihost/ui/user_actions.h"
#include "soak/flat_memory_check.h"

namespace soak {
namespace {

// The field texture's Reload button.
constexpr int kReloadButton = 1108;
constexpr float kCentre = 0.5f;

// Whether the map shows an image: the colour of a map without one is transparent.
bool ShowsAnImage(Texmap& map) {
  ShadingContext sc;
  sc.uvw = {kCentre, kCentre, 0.0f};
  return map.EvaluateColor(sc).a > 0.0f;
}

}  // namespace

SoakResult RunReloadSoak(Texmap& map, int reloads, int frameCount) {
  minihost::ui::MaterialEditor editor;
  if (editor.OpenEditor(&map) == nullptr) return {false, "reload: the map has no editor"};
  HWND page = editor.FindPageWithControl(kReloadButton);
  if (page == nullptr) return {false, "reload: no page has the Reload button"};
  if (editor.IsPageRolledUp(page) != 0) editor.SetPageRolledUp(page, false);
  HWND button = minihost::ui::FindControl(page, kReloadButton);
  editor.PaintPendingPages();

  // Made once the editor is open and painted, so that opening it falls before the check starts.
  FlatMemoryCheck memory(reloads);
  const auto start = std::chrono::steady_clock::now();
  for (int cycle = 0; cycle < reloads; ++cycle) {
    // The time wraps with the footage: with 30 frames, cycle 31 shows frame 1. frameCount must not
    // be 0, as the remainder would be undefined.
    editor.SetTime((cycle % frameCount) * GetTicksPerFrame());
    if (!minihost::ui::ClickControl(button)) return {false, "reload: the Reload button does not respond"};
    editor.PaintPendingPages();
    map.LoadMapFiles((cycle % frameCount) * GetTicksPerFrame());
    if (!ShowsAnImage(map)) {
      return {false, "reload: cycle " + std::to_string(cycle) + " left no image to show"};
    }
    // What the host records for the user (message boxes, undo entries) is not the plug-in's.
    minihost::ClearMessageBoxLog();
    minihost::ClearHoldLog();
    memory.StepDone(cycle + 1);
  }
  editor.CloseEditor();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char head[96];
  std::snprintf(head, sizeof head, "reload: %d cycles in %.1f s; ", reloads, seconds);
  return {memory.Flat(), head + memory.Figures()};
}

}  // namespace soak

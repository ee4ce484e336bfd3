// The host's material editor: it opens an object's editor, holds the pages that editors add
// (in the order they were added, each with its title and rolled-up state), paints them, keeps
// the time it shows, and records what editors tell it.
#pragma once

#include <string>
#include <vector>

#include "host/editor.h"
#include "host/mtlbase.h"
#include "host/types.h"
#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::ui {

struct ParamPage {
  HWND window = nullptr;
  std::string title;
  int templateId = 0;
  bool rolledUp = false;
  // The module whose template made the page; null for the host's own pages.
  HINSTANCE module = nullptr;
};

struct RelayedMouseMessage {
  HWND page = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class MaterialEditor final : public MaterialEditorInterface {
 public:
  MaterialEditor();
  // Closes the open editor and removes every page.
  ~MaterialEditor() override;
  MaterialEditor(const MaterialEditor&) = delete;
  MaterialEditor& operator=(const MaterialEditor&) = delete;

  void NotifyMaterialChanged() override;
  // The template comes from module's compiled resources; null when the module has none of
  // that number.
  HWND AddParamPage(HINSTANCE module, int templateId, DLGPROC proc, const char* title,
                    LPARAM userValue, int flags) override;
  void DeleteParamPage(HWND page) override;
  int IsPageRolledUp(HWND page) override;
  void RelayPageMouse(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  TimeTicks CurrentEditTime() override;

  // A page from a template of the host's own (the pages of the host's objects).
  HWND AddPage(const DialogTemplate& templ, DLGPROC proc, const char* title, LPARAM userValue,
               int flags);

  // The window the material editor passes to CreateEditor; pages are its children.
  HWND Window() const { return window; }
  const std::vector<ParamPage>& Pages() const { return pages; }
  // The first page with title, or null.
  HWND FindPage(const std::string& title) const;
  // The page that holds a control with id (the first such page), or null.
  HWND FindPageWithControl(int id) const;
  // Opens or closes a page as the user does by clicking its title; an opened page is painted
  // at the next paint.
  void SetPageRolledUp(HWND page, bool rolledUp);
  // Paints every open page that is marked for painting, in page order. Answers how many.
  int PaintPendingPages();

  int MaterialChangedCount() const { return materialChanged; }
  const std::vector<RelayedMouseMessage>& RelayedMouse() const { return relayed; }
  // Sets the time shown without telling the open editor.
  void SetCurrentEditTime(TimeTicks t) { editTime = t; }

  // Shows object's editor: its CreateEditor with this editor's window and interface. The
  // answer (null when the object has none) stays owned by the material editor.
  ParamEditor* OpenEditor(MtlBase* object);
  ParamEditor* CurrentEditor() const { return editor; }
  // The time changes: the shown time and the open editor's SetEditTime.
  void SetTime(TimeTicks t);
  // DeleteEditor on the open editor, then removes every page.
  void CloseEditor();
  // Hands the open editor over to the caller, who deletes it; the pages stay until
  // CloseEditor. For looking at pages whose editor is gone.
  ParamEditor* ReleaseEditor();

 private:
  // Drops page from the editor's list; false when the editor holds no such page. Deleting a
  // page does this, then destroys the page's window as its platform does.
  bool ForgetPage(HWND page);

  HWND window = nullptr;
  std::vector<ParamPage> pages;
  std::vector<RelayedMouseMessage> relayed;
  ParamEditor* editor = nullptr;
  TimeTicks editTime = 0;
  int materialChanged = 0;
};

}  // namespace minihost::ui

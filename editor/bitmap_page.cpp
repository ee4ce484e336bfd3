// The "Bitmap Parameters" page: the image file, its reload, filtering, alpha source and mono
// output.
#include <string>

#include "editor/video_field_map_editor.h"
#include "host/bitmap.h"
#include "module/message_text.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"
#include "texture/manager_silence.h"

namespace {

// The format of the invalid-name message, kept in the module rather than the string table.
constexpr const char kInvalidFileNameFormat[] = "Invalid File Name: %s";

// The radio buttons of a setting stand in the order of its values, so a button's offset in its
// range is the value it sets.
static_assert(IDC_FILTER_PYRAMIDAL - IDC_FILTER_PYRAMIDAL == kFilterPyramidal &&
              IDC_FILTER_SUMMED_AREA - IDC_FILTER_PYRAMIDAL == kFilterSummedArea &&
              IDC_FILTER_NONE - IDC_FILTER_PYRAMIDAL == kFilterNone);
static_assert(IDC_ALPHA_IMAGE - IDC_ALPHA_FIRST == kAlphaSourceImage &&
              IDC_ALPHA_RGB_INTENSITY - IDC_ALPHA_FIRST == kAlphaSourceRgbIntensity &&
              IDC_ALPHA_NONE - IDC_ALPHA_FIRST == kAlphaSourceNone &&
              IDC_ALPHA_LAST == IDC_ALPHA_NONE);
// CheckBitmapPageRadios selects the mono button from the output value, 0 or 1, counted from the
// first id, so the alpha button must directly follow the RGB one.
static_assert(IDC_MONO_ALPHA - IDC_MONO_RGB_INTENSITY == 1);

}  // namespace

// TRUE for WM_INITDIALOG lets the dialog manager set the default focus. The FALSE answers leave
// messages to default processing, which WM_PAINT needs for the page to be drawn.
INT_PTR VideoFieldMapEditor::OnBitmapPageMessage(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ShowMapName();
      // Without force, opening the page keeps the stored alpha source unless it asks for image
      // alpha that the bitmap lacks.
      UpdateAlphaControls(0);
      CheckBitmapPageRadios();
      return TRUE;
    case WM_COMMAND:
      OnBitmapCommand(LOWORD(wParam));
      return FALSE;
    case WM_PAINT:
      // Stale controls are reloaded when the page is next drawn; the page then paints as usual.
      if (valid == 0) {
        // Marked valid before the reload, so that a paint arriving during it does not start
        // another.
        valid = 1;
        ReloadEditor();
      }
      return FALSE;
    default:
      HandleSharedMessage(window, message, wParam, lParam);
      return FALSE;
  }
}

void VideoFieldMapEditor::OnBitmapCommand(int id) {
  switch (id) {
    case IDC_BITMAP_NAME:
      SelectMapFile();
      break;
    case IDC_FILTER_PYRAMIDAL:
    case IDC_FILTER_SUMMED_AREA:
    case IDC_FILTER_NONE:
      CheckRadioButton(bitmapPage, IDC_FILTER_PYRAMIDAL, IDC_FILTER_NONE, id);
      texture->SetFilterMode(id - IDC_FILTER_PYRAMIDAL);
      texture->NotifyTextureChanged();
      break;
    case IDC_ALPHA_IMAGE:
    case IDC_ALPHA_RGB_INTENSITY:
    case IDC_ALPHA_NONE:
      CheckRadioButton(bitmapPage, IDC_ALPHA_FIRST, IDC_ALPHA_LAST, id);
      texture->SetAlphaSource(id - IDC_ALPHA_FIRST);
      texture->NotifyTextureChanged();
      break;
    case IDC_RELOAD:
      ReloadMap();
      break;
    case IDC_MONO_RGB_INTENSITY:
    case IDC_MONO_ALPHA:
      texture->SetMonoOutput(id == IDC_MONO_ALPHA ? 1 : 0);
      texture->NotifyTextureChanged();
      break;
    default:
      break;
  }
}

void VideoFieldMapEditor::CheckBitmapPageRadios() {
  CheckRadioButton(bitmapPage, IDC_ALPHA_FIRST, IDC_ALPHA_LAST,
                   RadioButtonId(IDC_ALPHA_FIRST, texture->GetAlphaSource()));
  CheckRadioButton(bitmapPage, IDC_FILTER_PYRAMIDAL, IDC_FILTER_NONE,
                   RadioButtonId(IDC_FILTER_PYRAMIDAL, texture->GetFilterMode()));
  CheckRadioButton(bitmapPage, IDC_MONO_RGB_INTENSITY, IDC_MONO_ALPHA,
                   RadioButtonId(IDC_MONO_RGB_INTENSITY, texture->GetMonoOutput(0)));
}

void VideoFieldMapEditor::ShowMapName() {
  CStr name = DisplayFileName(texture->GetBitmapInfo());
  SetDlgItemTextA(bitmapPage, IDC_BITMAP_NAME, name.data());
}

// A nonzero force, used after a load, picks the alpha source from the image: its own alpha if it
// has one, otherwise none. With zero, only a choice of image alpha that the bitmap cannot serve is
// changed, so an RGB intensity setting survives. The button for image alpha is enabled only when
// the bitmap has alpha.
void VideoFieldMapEditor::UpdateAlphaControls(int force) {
  if (bitmapPage == nullptr || texture == nullptr) return;
  BOOL imageAlphaOffered = FALSE;
  if ((texture->GetBitmapInfo().flags & kBitmapInfoHasAlpha) != 0) {
    if (force != 0) texture->SetAlphaSource(kAlphaSourceImage);
    imageAlphaOffered = TRUE;
  } else if (force != 0 || texture->GetAlphaSource() == kAlphaSourceImage) {
    texture->SetAlphaSource(kAlphaSourceNone);
  }
  EnableWindow(GetDlgItem(bitmapPage, IDC_ALPHA_IMAGE), imageAlphaOffered);
  CheckRadioButton(bitmapPage, IDC_ALPHA_FIRST, IDC_ALPHA_LAST,
                   RadioButtonId(IDC_ALPHA_FIRST, texture->GetAlphaSource()));
}

void VideoFieldMapEditor::SelectMapFile() {
  std::string title = EditorText(IDS_SELECT_BITMAP_FILE);
  int chosen = 0;
  {
    // The block ends the silence as soon as the chooser returns, so the load below runs outside
    // it.
    ManagerSilence silence;
    // The chooser gets the texture's own BitmapInfo, which is why ShowMapName and the load need no
    // name passed to them.
    chosen = TheManager->SelectFileInputEx(&texture->GetBitmapInfo(), bitmapPage, title.c_str(), 0);
  }
  // Cancelling returns before anything is freed, so the current bitmap stays in use.
  if (chosen == 0) return;
  texture->FreeBitmap();
  texture->NotifyTextureChanged();
  ShowMapName();
  // Cleared before the load, so that a mark left by the previous file does not carry over to the
  // new one.
  texture->SetFileNotFound(0);
  BitmapStatus result = texture->LoadFrameForTime(materialEditor->CurrentEditTime());
  // Only a missing file brings up the message; other load results pass without one here.
  if (result == kBmmNoFile) ReportInvalidFileName(texture->GetBitmapInfo().Name());
  // Runs after the load, because it decides from the bitmap info's alpha flag, which has to
  // describe the new image.
  UpdateAlphaControls(1);
  materialEditor->NotifyMaterialChanged();
}

// The reload behind the "Reload" button: it shows no message whatever the load answers.
void VideoFieldMapEditor::ReloadMap() {
  texture->SetFileNotFound(0);
  texture->FreeBitmap();
  texture->LoadFrameForTime(materialEditor->CurrentEditTime());
  // Forced here too, so a reload replaces an RGB intensity choice with image alpha or none,
  // depending on the file as it is now.
  UpdateAlphaControls(1);
  texture->NotifyTextureChanged();
  materialEditor->NotifyMaterialChanged();
}

void VideoFieldMapEditor::ReportInvalidFileName(const char* name) {
  std::string text = MessageWithName(kInvalidFileNameFormat, name);
  std::string title = EditorText(IDS_BITMAP_TEXTURE_ERROR);
  // With no owner window, MB_TASKMODAL is what disables the thread's top-level windows until the
  // message is dismissed.
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_TASKMODAL);
}

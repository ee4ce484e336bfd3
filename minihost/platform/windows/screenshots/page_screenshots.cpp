// Pictures of the plug-in's editor pages as the system draws them: opens the material editor on
// a new field map of an image, shows it at the top left of the screen, and copies each page of
// the plug-in's from the screen into a PNG file named after the page's first word
// ("bitmap-page.png", "time-page.png").
//   page-screenshots.exe --map IMAGE --out FOLDER
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/map/map_options.h"
#include "minihost/platform/windows/wic_image_writer.h"
#include "minihost/process/letter_case.h"
#include "minihost/ui/material_editor.h"
#include "minihost/ui/message_box.h"

namespace {

// Time for the display server to show what the windows drew.
constexpr DWORD kSettleMilliseconds = 300;

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void Settle() {
  PumpMessages();
  Sleep(kSettleMilliseconds);
  PumpMessages();
}

// "Time and fieldorder" → "time-page.png".
std::string FileNameOf(const std::string& title) {
  std::string word;
  for (char c : title) {
    if (!std::isalnum(static_cast<unsigned char>(c))) break;
    word += c;
  }
  return (word.empty() ? std::string("page") : minihost::LowerCase(word)) + "-page.png";
}

// The window's pixels as the screen shows them, as 8-bit RGB.
bool Capture(HWND window, const std::string& path, std::string* error) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    *error = "the page has no size";
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (dib != nullptr && memory != nullptr) {
    HGDIOBJ previous = SelectObject(memory, dib);
    copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
    GdiFlush();
    SelectObject(memory, previous);
  }
  std::vector<uint8_t> rgb;
  if (copied) {
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    const auto* bgrx = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i, bgrx += 4) {
      rgb.insert(rgb.end(), {bgrx[2], bgrx[1], bgrx[0]});
    }
  }
  if (dib != nullptr) DeleteObject(dib);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) {
    *error = "cannot copy the page from the screen";
    return false;
  }
  return minihost::windows::WriteImageFile(path, {width, height, 3, 8, rgb.data()}, error);
}

int Usage() {
  std::fprintf(stderr, "usage: page-screenshots --map IMAGE --out FOLDER\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  minihost::app::MapOptions options;
  std::string folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--map") == 0) {
      options.mapImage = argv[i + 1];
    } else if (std::strcmp(argv[i], "--out") == 0) {
      folder = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (options.mapImage.empty() || folder.empty() || argc % 2 == 0) return Usage();
  minihost::PrintMessageBoxesOnStdout();
  std::string error;
  int status = 1;
  minihost::app::FootageStudies studies;
  std::unique_ptr<minihost::app::OpenedMap> opened =
      minihost::app::OpenMap(options, studies, &error, &status);
  if (opened == nullptr) {
    std::fprintf(stderr, "page-screenshots: %s\n", error.c_str());
    return status;
  }
  int written = 0;
  {
    minihost::ui::MaterialEditor editor;
    if (editor.OpenEditor(opened->Map()) == nullptr) {
      std::fprintf(stderr, "page-screenshots: the map has no parameter editor\n");
      return 1;
    }
    // Every page of the plug-in open, as a user opens a rolled-up one by its title.
    std::vector<HWND> shown;
    for (const minihost::ui::ParamPage& page : editor.Pages()) {
      if (page.module != nullptr) shown.push_back(page.window);
    }
    for (HWND page : shown) editor.SetPageRolledUp(page, false);
    SetWindowPos(editor.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Settle();
    for (const minihost::ui::ParamPage& page : editor.Pages()) {
      if (page.module == nullptr) continue;
      const std::string path = folder + "/" + FileNameOf(page.title);
      if (!Capture(page.window, path, &error)) {
        std::fprintf(stderr, "page-screenshots: %s: %s\n", page.title.c_str(), error.c_str());
        return 1;
      }
      std::printf("wrote %s: the \"%s\" page\n", path.c_str(), page.title.c_str());
      ++written;
    }
    editor.CloseEditor();
  }
  if (written == 0) {
    std::fprintf(stderr, "page-screenshots: the plug-in's editor showed no page\n");
    return 1;
  }
  return 0;
}

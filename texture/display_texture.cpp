// The texture in the shaded viewports: one display handle, made from the field-separated
// bitmap and kept while the requested times fall in the same frame, and a missing image
// reported once.
#include <string>

#include "host/display.h"
#include "host/win32.h"
#include "module/boundary.h"
#include "module/message_text.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

namespace {

// The message boxes of the module have no owner window.
constexpr HWND kNoOwner = nullptr;

}  // namespace

int VideoFieldMap::SupportsViewportDisplay() { return 1; }

void VideoFieldMap::SetViewportDisplay(int on) {
  if (on == 0) AtBoundary([this] { DiscardDisplayHandle(); });
}

// A handle that cannot be made answers 0, as a missing image does.
uint32_t VideoFieldMap::ViewportHandle(TimeTicks t, ViewportHandleMaker& maker) {
  return AtBoundary(0u, [&] { return MakeViewportHandle(t, maker); });
}

uint32_t VideoFieldMap::MakeViewportHandle(TimeTicks t, ViewportHandleMaker& maker) {
  if (displayHandle != nullptr && MapTimeToFrame(t) == displayFrame) return displayHandle->Value();

  LoadFrameForTime(t);
  if (bitmap != nullptr) {
    displayFrame = MapTimeToFrame(t);
    // At most one handle is held: the old one goes before the new one is made.
    DiscardDisplayHandle();
    const int symmetry = generator != nullptr ? generator->SymmetryFlags(0) : 0;
    displayHandle = maker.MakeHandle(bitmap, symmetry);
    return displayHandle != nullptr ? displayHandle->Value() : 0;
  }

  // A texture that names no image has nothing to report: a new, empty map raises no box.
  const bool namesImage = settings.file.Name()[0] != '\0' || settings.file.Device()[0] != '\0';
  if (fileNotFound == 0 && namesImage) {
    // Without memory for the text there is no box to show; it counts as shown all the same.
    AtBoundary([this] { ShowFileNotFound(); });
    fileNotFound = 1;
  }
  return 0;
}

void VideoFieldMap::ShowFileNotFound() {
  const CStr file = DisplayFileName(settings.file);
  // The two texts share the module's text buffer: the message is made before the title is read.
  const std::string message = MessageWithName(LoadResourceText(IDS_FILE_NOT_FOUND), file.data());
  const CStr title(LoadResourceText(IDS_BITMAP_TEXTURE_ERROR));
  MessageBoxA(kNoOwner, message.c_str(), title.data(), MB_TASKMODAL);
}

void VideoFieldMap::DiscardDisplayHandle() {
  if (displayHandle == nullptr) return;
  displayHandle->Release();
  displayHandle = nullptr;
}

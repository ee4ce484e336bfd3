/*
 * Loads an image or sequence into a new HostBitmap and turns whatever goes wrong into a status, a
 * stored text and a report. Load wraps LoadInto: the inner method answers the first error it
 * meets, and the outer one adds the exceptions and reports once. Scans set beforehand through
 * SetPixelScan are looked up by file name during a load, so they affect only sequences opened
 * later.
 */
#include "minihost/bmm/host_bitmap_manager.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "minihost/analysis/footage_pulldown.h"
#include "minihost/bmm/error_display.h"
#include "minihost/bmm/file_chooser.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/host_bitmap.h"
#include "minihost/bmm/load_failure_capture.h"

namespace minihost::bmm {
namespace {

BmmError NoFileName(const BitmapInfo& info) {
  if (info.Device()[0] != '\0') {
    return {kBmmNoFile, std::string("no file name given (image devices are not supported: ") +
                            info.Device() + ")"};
  }
  return {kBmmNoFile, "no file name given"};
}

HostBitmapManager theManager;

}  // namespace

HostBitmapManager& HostManager() { return theManager; }

// Answers the mode it replaces, so that a caller can put it back afterwards.
int HostBitmapManager::SetSilentMode(int mode) { return std::exchange(silent, mode); }

void HostBitmapManager::SetPixelScan(const std::string& file, PixelScan scan) {
  std::lock_guard<std::mutex> hold(scanLock);
  pixelScans[file] = scan;
}

std::optional<PixelScan> HostBitmapManager::StudiedScan(const std::string& file) {
  std::lock_guard<std::mutex> hold(scanLock);
  auto found = pixelScans.find(file);
  if (found == pixelScans.end()) return std::nullopt;
  return found->second;
}

void HostBitmapManager::Report(const BmmError& error) {
  lastError = error.text;
  LoadFailureCapture::Note(error);
  if (!Silent()) ShowBitmapError(error.text);
}

// Writes to info and loaded only after the frame has been read, so a failed load leaves both as
// they were; until the release, the unique_ptr frees the bitmap on an early return.
BmmError HostBitmapManager::LoadInto(BitmapInfo* info, Bitmap** loaded) {
  if (info == nullptr) return {kBmmNoFile, "no image description given"};
  if (info->Name()[0] == '\0') return NoFileName(*info);
  std::unique_ptr<FrameSequence> frames;
  if (BmmError error = FrameSequence::Open(info->Name(), &frames); error.Failed()) return error;
  if (std::optional<PixelScan> scan = StudiedScan(info->Name())) frames->SetPixelScan(*scan);
  // The footage's pulldown, where one is chosen: the map sees its film frames.
  if (BmmError error = analysis::ApplyFootagePulldown(info->Name(), frames.get());
      error.Failed()) {
    return error;
  }
  // Taken before the move below empties frames. With 100 frames it is 99, so a currentFrame of 250
  // reads frame 99 and one of -3 reads frame 0.
  int32_t lastFrame = frames->FrameCount() - 1;
  auto bitmap = std::make_unique<HostBitmap>(std::move(frames));
  if (BmmError error = bitmap->ReadFrame(std::clamp(info->currentFrame, 0, lastFrame));
      error.Failed()) {
    return error;
  }
  info->width = bitmap->Width();
  info->height = bitmap->Height();
  info->firstFrame = 0;
  info->lastFrame = lastFrame;
  // Cleared first, since info may still carry the flag from an earlier load.
  info->flags &= ~kBitmapInfoHasAlpha;
  if (bitmap->HasAlpha()) info->flags |= kBitmapInfoHasAlpha;
  *loaded = bitmap.release();
  return BmmError::Ok();
}

Bitmap* HostBitmapManager::Load(BitmapInfo* info, BitmapStatus* status) {
  Bitmap* bitmap = nullptr;
  BmmError error;
  try {
    // No exception derived from std::exception leaves here; bad_alloc is caught first because it
    // derives from that class too and needs its own status.
    error = LoadInto(info, &bitmap);
  } catch (const std::bad_alloc&) {
    error = {kBmmNoMemory, std::string(info != nullptr ? info->Name() : "") + ": out of memory"};
  } catch (const std::exception& e) {
    error = {kBmmBadFile, std::string(info != nullptr ? info->Name() : "") + ": " + e.what()};
  }
  if (status != nullptr) *status = error.status;
  if (error.Failed()) {
    Report(error);
    return nullptr;
  }
  return bitmap;
}

int HostBitmapManager::SelectFileInputEx(BitmapInfo* info, HWND, const char* title, int) {
  try {
    return ChooseFile(info, title) ? 1 : 0;
  } catch (...) {
    return 0;  // a chooser that fails is a cancelled dialog
  }
}

}  // namespace minihost::bmm

// The address of a static object: set before any code runs, whatever the order of start-up.
BitmapManager* TheManager = &minihost::bmm::theManager;

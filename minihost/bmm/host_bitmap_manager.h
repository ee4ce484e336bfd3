// The host's bitmap manager (TheManager): loads images and sequences into HostBitmaps, keeps
// the text of the last failure, and shows failures through the error display unless silent.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/bitmap.h"
#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"

namespace minihost::bmm {

class HostBitmapManager final : public BitmapManager {
 public:
  int SetSilentMode(int silent) override;
  // The frame loaded is info->currentFrame, brought into the sequence's range when it lies
  // outside (the description may still hold the range of an earlier load).
  Bitmap* Load(BitmapInfo* info, BitmapStatus* status) override;
  int SelectFileInputEx(BitmapInfo* info, HWND owner, const char* title, int flags) override;
  const char* LastError() const override { return lastError.c_str(); }

  // What a study of file's frames showed of its scan: every sequence loaded from that name
  // afterwards reads its movie frames accordingly (FrameReader::SetPixelScan). The name is
  // matched as given, as the map that loads it names it. Safe beside loads on other threads.
  void SetPixelScan(const std::string& file, PixelScan scan);

  // Records a failure as the last error, hands it to this thread's load-failure captures
  // (load_failure_capture.h) and shows it unless the manager is silent.
  void Report(const BmmError& error);
  bool Silent() const { return silent != 0; }

 private:
  BmmError LoadInto(BitmapInfo* info, Bitmap** bitmap);
  std::optional<PixelScan> StudiedScan(const std::string& file);

  int silent = 0;
  std::string lastError;
  // The studies' scans, by file name: set by the command that studied the footage, read by
  // every load, on whichever thread loads.
  std::mutex scanLock;
  std::map<std::string, PixelScan> pixelScans;  // guarded by scanLock
};

// The one manager, which TheManager points to.
HostBitmapManager& HostManager();

}  // namespace minihost::bmm

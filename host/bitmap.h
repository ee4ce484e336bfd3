// The host's bitmap manager: image descriptions, loaded images, their pixel storage and
// filtering, and the loading of files and sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cstr.h"
#include "export.h"
#include "types.h"
#include "win32.h"

class ISave;
class ILoad;
class NameEnumCallback;

// One pixel: four 16-bit channels.
struct BMM_Color_64 {
  uint16_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const BMM_Color_64&) const = default;
};

// Status of a load or frame move; 0 for success.
using BitmapStatus = uint16_t;
constexpr BitmapStatus kBmmOk = 0;
constexpr BitmapStatus kBmmNoFile = 4;       // no name, or the name resolves to no file
constexpr BitmapStatus kBmmUnreadable = 5;   // the file exists but cannot be opened or read
constexpr BitmapStatus kBmmBadFile = 6;      // the file is damaged or truncated
constexpr BitmapStatus kBmmUnsupported = 7;  // a format or layout the manager cannot read
constexpr BitmapStatus kBmmTooLarge = 8;     // the image declares a size beyond what is loaded
constexpr BitmapStatus kBmmBadFrame = 9;     // a frame outside the sequence, or a frame that cannot be read
constexpr BitmapStatus kBmmNoMemory = 10;

// Flags of BitmapInfo.
constexpr uint32_t kBitmapInfoFrameMoved = 1;  // set by a map after it moved the bitmap to a frame
constexpr uint32_t kBitmapInfoHasAlpha = 2;    // the image has an alpha channel

// Filter codes of Bitmap::SetFilter.
constexpr int kBitmapFilterNone = 0;
constexpr int kBitmapFilterSummedArea = 2;
constexpr int kBitmapFilterPyramidal = 3;

// Description of an image file or sequence: what to load and what the load found.
class HOST_API BitmapInfo {
 public:
  BitmapInfo();
  BitmapInfo(const BitmapInfo& other);
  BitmapInfo& operator=(const BitmapInfo& other);
  ~BitmapInfo();

  const char* Name() const;    // the file name; never null, empty when none
  const char* Device() const;  // the device name; never null, empty when none
  void SetName(const char* name);
  void SetDevice(const char* device);

  // Lists every file the description names: the file itself, and for a list of images each
  // image of the list.
  void EnumAuxFiles(NameEnumCallback& callback, uint32_t flags) const;

  // The description's stored form, inside the current chunk.
  IOResult Save(ISave* isave) const;
  IOResult Load(ILoad* iload);

  // Filled in by a load; read directly.
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  uint32_t flags = 0;
  // The frame the next load or frame move reads.
  int32_t currentFrame = 0;

 private:
  CStr name;
  CStr device;
};

// The pixels of a loaded image, rows from 0 at the top. The concrete storage describes its
// buffer through the protected data and keeps it current whenever the buffer changes.
class HOST_API BitmapPixels {
 public:
  virtual ~BitmapPixels();
  // Inline over the described buffer rather than calls into the host: they run once per shaded
  // sample, and a call across the host boundary per pixel costs more than the read itself.
  uint16_t Width() const { return width; }
  uint16_t Height() const { return height; }
  // Copies count pixels of row y from column x into pixels. Answers 1, or 0 (and copies
  // nothing) when the span lies outside the image.
  int ReadPixels(int x, int y, int count, BMM_Color_64* pixels) const {
    // Compared unsigned, a negative coordinate or count lies beyond every size, so one
    // comparison tests both ends of each; x <= width is tested first, so width - x cannot wrap.
    if (static_cast<unsigned>(y) >= height || static_cast<unsigned>(x) > width ||
        static_cast<unsigned>(count) > static_cast<unsigned>(width - x)) {
      return 0;
    }
    const BMM_Color_64* from = firstPixel + static_cast<std::ptrdiff_t>(y) * rowStride + x;
    // A lookup reads one pixel; a call into memcpy for 8 bytes costs more than the read itself.
    if (count == 1) {
      *pixels = *from;
    } else if (count > 0) {
      std::memcpy(pixels, from, static_cast<size_t>(count) * sizeof(BMM_Color_64));
    }
    return 1;
  }

 protected:
  BitmapPixels() = default;
  BitmapPixels(const BitmapPixels&) = default;
  BitmapPixels& operator=(const BitmapPixels&) = default;

  // The buffer's shape: rowStride pixels from the start of one row to the start of the next,
  // firstPixel the pixel (0, 0); null only when the image has no pixels.
  uint16_t width = 0;
  uint16_t height = 0;
  const BMM_Color_64* firstPixel = nullptr;
  std::ptrdiff_t rowStride = 0;
};

// A loaded image or sequence, at one frame. Owned by whoever loaded it; released with DeleteThis.
class HOST_API Bitmap {
 public:
  virtual ~Bitmap();
  virtual void DeleteThis() = 0;
  virtual uint16_t Width() const = 0;
  virtual uint16_t Height() const = 0;
  // The pixel storage, or null when the bitmap has none. Inline for the same reason as
  // BitmapPixels::ReadPixels: it is asked once per shaded sample.
  BitmapPixels* Storage() { return pixelStorage; }
  // Moves to info.currentFrame of the sequence the bitmap was loaded from.
  virtual BitmapStatus GoTo(BitmapInfo* info) = 0;
  // Writes count pixels into row y from column x. Answers 1, or 0 outside the image.
  virtual int PutPixels(int x, int y, int count, const BMM_Color_64* pixels) = 0;
  // Chooses the filter of GetFiltered: kBitmapFilterPyramidal, kBitmapFilterSummedArea or
  // kBitmapFilterNone. Answers 1.
  virtual int SetFilter(int code) = 0;
  // The image averaged over a (du, dv) box around (u, v); u and v run from 0 to 1 over the
  // whole image, v = 0 at the top row. Answers 1.
  virtual int GetFiltered(float u, float v, float du, float dv, BMM_Color_64* pixel) = 0;

 protected:
  // Set by the concrete bitmap to its storage; null when it has none.
  BitmapPixels* pixelStorage = nullptr;
};

class HOST_API BitmapManager {
 public:
  virtual ~BitmapManager();
  // In silent mode the manager shows no error of its own. Answers the mode set before.
  virtual int SetSilentMode(int silent) = 0;
  // Loads info.currentFrame of the file or sequence info names and fills in its size, frame
  // range and flags. Answers the new bitmap (the caller owns it) or null with *status set.
  virtual Bitmap* Load(BitmapInfo* info, BitmapStatus* status) = 0;
  // Lets the user choose an image file; on success info names it and the answer is non-zero.
  virtual int SelectFileInputEx(BitmapInfo* info, HWND owner, const char* title, int flags) = 0;
  // The text of the last failure: the file name and the reason.
  virtual const char* LastError() const = 0;
};

// The one bitmap manager.
HOST_API extern BitmapManager* TheManager;

// The bitmap manager's frame reader on Windows: still images through the platform's own codecs
// (WIC), 8 or 16 bits per channel, read as 16-bit RGBA. Movies are not read on Windows.
#include <wincodec.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/windows/com_ptr.h"

namespace minihost::bmm {
namespace {

using minihost::windows::ComApartment;
using minihost::windows::ComPtr;

// Spreads 0..255 evenly over 0..65535: 255 * 257 = 65535, so full stays full, and 128 becomes
// 32896.
constexpr int kEightBitToSixteen = 257;

// Pixel formats whose channels hold more than 8 bits: read as 64-bit RGBA, not 32-bit.
bool IsDeepFormat(const WICPixelFormatGUID& format) {
  // Matched by exact GUID: a format that is not listed here goes through the 32-bit conversion.
  const GUID deep[] = {GUID_WICPixelFormat48bppRGB,  GUID_WICPixelFormat48bppBGR,
                       GUID_WICPixelFormat64bppRGBA, GUID_WICPixelFormat64bppBGRA,
                       GUID_WICPixelFormat64bppPRGBA, GUID_WICPixelFormat64bppPBGRA,
                       GUID_WICPixelFormat16bppGray, GUID_WICPixelFormat64bppRGB};
  for (const GUID& g : deep) {
    if (IsEqualGUID(g, format)) return true;
  }
  return false;
}

// Decides whether the alpha read from the file is kept. For a format that is not listed, the copy
// loops write full opacity instead.
bool HasAlphaChannel(const WICPixelFormatGUID& format) {
  const GUID withAlpha[] = {GUID_WICPixelFormat32bppBGRA,  GUID_WICPixelFormat32bppRGBA,
                            GUID_WICPixelFormat32bppPBGRA, GUID_WICPixelFormat32bppPRGBA,
                            GUID_WICPixelFormat64bppRGBA,  GUID_WICPixelFormat64bppBGRA,
                            GUID_WICPixelFormat64bppPRGBA, GUID_WICPixelFormat64bppPBGRA};
  for (const GUID& g : withAlpha) {
    if (IsEqualGUID(g, format)) return true;
  }
  return false;
}

std::wstring WidePath(const std::filesystem::path& file) { return file.wstring(); }

std::string HresultText(HRESULT hr) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(hr));
  return buffer;
}

// Open must succeed before ReadFrame, because it fills the header and the depth flag that
// ReadFrame works from. Between calls the object holds no COM pointers, just the path and those
// facts; each call decodes the file afresh through Decode.
class WicImageReader final : public FrameReader {
 public:
  explicit WicImageReader(std::filesystem::path file) : path(std::move(file)) {}

  const ImageHeader& Header() const override { return header; }
  const std::filesystem::path& Path() const override { return path; }

  BmmError Open() {
    // Declared before the COM pointers so that it is destroyed after them: locals go in reverse
    // order, and the pointers must be released while the apartment still stands.
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (BmmError error = Decode(&factory, &frame); error.Failed()) return error;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&format))) {
      return Failure(kBmmBadFile, "damaged or not a valid image: no size or pixel format");
    }
    // The product is taken in 64 bits because UINT would wrap: 65536 x 65536 would come out as 0
    // and pass the pixel limit.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<int64_t>(width) * height > kMaxImagePixels) {
      return Failure(kBmmTooLarge, "its size " + std::to_string(width) + "x" +
                                       std::to_string(height) + " is outside the limits");
    }
    // Stored only once the size has passed the checks, so a failed Open leaves the header and the
    // depth flag as they were.
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.hasAlpha = HasAlphaChannel(format);
    deep = IsDeepFormat(format);
    return BmmError::Ok();
  }

  // Fills storage at whatever size the caller gave it, scaling if that differs from the file's.
  // The work is a chain of WIC sources (frame, converter, optional scaler) that the copy at the
  // end pulls pixels through.
  BmmError ReadFrame(int64_t frameNumber, PixelStorage* storage) override {
    // A still image has the single frame 0; any other number is refused before the file is
    // touched.
    if (frameNumber != 0) return Failure(kBmmBadFrame, "no frame " + std::to_string(frameNumber));
    try {
      ComApartment apartment;
      ComPtr<IWICImagingFactory> factory;
      ComPtr<IWICBitmapFrameDecode> frame;
      if (BmmError error = Decode(&factory, &frame); error.Failed()) return error;
      ComPtr<IWICFormatConverter> converter;
      // Both targets put red first and hold straight, not premultiplied, alpha. The copy loops
      // depend on that order when they take in[0] as red and in[3] as alpha.
      const WICPixelFormatGUID target =
          deep ? GUID_WICPixelFormat64bppRGBA : GUID_WICPixelFormat32bppRGBA;
      if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
          FAILED(converter->Initialize(frame.Get(), target, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom))) {
        return Failure(kBmmBadFile, "its pixels cannot be converted to RGBA");
      }
      // A plain pointer to the last stage of the chain, without a reference of its own. The
      // converter and scaler are declared in this same scope and keep it alive until the copy has
      // returned.
      IWICBitmapSource* source = converter.Get();
      ComPtr<IWICBitmapScaler> scaler;
      // Added only when the sizes differ, say a 1920x1080 file read into 960x540 storage. It takes
      // the converter's output, so it scales RGBA pixels, not the file's own format.
      if (storage->Width() != header.width || storage->Height() != header.height) {
        if (FAILED(factory->CreateBitmapScaler(scaler.Out())) ||
            FAILED(scaler->Initialize(source, static_cast<UINT>(storage->Width()),
                                      static_cast<UINT>(storage->Height()),
                                      WICBitmapInterpolationModeFant))) {
          return Failure(kBmmBadFile, "cannot be resized");
        }
        source = scaler.Get();
      }
      // WIC decodes on demand, so a file with a sound header but damaged pixel data may fail only
      // here, inside CopyPixels.
      return deep ? CopyDeep(source, storage) : CopyEightBit(source, storage);
    } catch (const std::bad_alloc&) {
      // Covers the temporary pixel buffers of the copy functions, which grow with the storage
      // size, so that running out of memory becomes a status and not an exception to the caller.
      return Failure(kBmmNoMemory, "out of memory");
    }
  }

 private:
  BmmError Failure(BitmapStatus status, const std::string& reason) const {
    return FileError(status, path.string(), reason);
  }

  // Opens the file and its first frame. The factory is handed back as well because ReadFrame
  // creates the converter and scaler from it. The status tells the cases apart: a file no codec
  // recognises is kBmmUnsupported, while a recognised file without a readable first frame is
  // kBmmBadFile.
  BmmError Decode(ComPtr<IWICImagingFactory>* factory, ComPtr<IWICBitmapFrameDecode>* frame) {
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory->Out()));
    if (FAILED(hr)) return Failure(kBmmBadFile, "the image codecs are missing: " + HresultText(hr));
    ComPtr<IWICBitmapDecoder> decoder;
    const std::wstring wide = WidePath(path);
    hr = (*factory)->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                               WICDecodeMetadataCacheOnDemand, decoder.Out());
    if (FAILED(hr)) {
      return Failure(kBmmUnsupported,
                     "not an image format that can be read: " + HresultText(hr));
    }
    hr = decoder->GetFrame(0, frame->Out());
    if (FAILED(hr)) return Failure(kBmmBadFile, "damaged or not a valid image: " + HresultText(hr));
    return BmmError::Ok();
  }

  BmmError CopyEightBit(IWICBitmapSource* source, PixelStorage* storage) {
    // Four bytes per pixel and no padding between rows, so the loop below can walk the buffer as
    // one run: a width of 100 gives a stride of 400.
    const UINT stride = static_cast<UINT>(storage->Width()) * 4;
    std::vector<BYTE> bytes(static_cast<size_t>(stride) * storage->Height());
    // A null rectangle asks for the whole image.
    HRESULT hr = source->CopyPixels(nullptr, stride, static_cast<UINT>(bytes.size()), bytes.data());
    if (FAILED(hr)) return Failure(kBmmBadFile, "damaged or truncated: " + HresultText(hr));
    const BYTE* in = bytes.data();
    BMM_Color_64* out = storage->Data();
    for (size_t i = 0; i < storage->PixelCount(); ++i, in += 4) {
      out[i].r = static_cast<uint16_t>(in[0] * kEightBitToSixteen);
      out[i].g = static_cast<uint16_t>(in[1] * kEightBitToSixteen);
      out[i].b = static_cast<uint16_t>(in[2] * kEightBitToSixteen);
      out[i].a = header.hasAlpha ? static_cast<uint16_t>(in[3] * kEightBitToSixteen) : 0xFFFF;
    }
    return BmmError::Ok();
  }

  // The 16-bit counterpart of CopyEightBit: the channels already span 0..65535 and are copied
  // without scaling.
  BmmError CopyDeep(IWICBitmapSource* source, PixelStorage* storage) {
    const UINT stride = static_cast<UINT>(storage->Width()) * 8;
    std::vector<uint16_t> words(static_cast<size_t>(storage->Width()) * 4 * storage->Height());
    // The vector counts 16-bit words but CopyPixels wants bytes, hence the doubling: 2x3 pixels
    // are 24 words, 48 bytes, with a stride of 16.
    HRESULT hr = source->CopyPixels(nullptr, stride, static_cast<UINT>(words.size() * 2),
                                    reinterpret_cast<BYTE*>(words.data()));
    if (FAILED(hr)) return Failure(kBmmBadFile, "damaged or truncated: " + HresultText(hr));
    const uint16_t* in = words.data();
    BMM_Color_64* out = storage->Data();
    for (size_t i = 0; i < storage->PixelCount(); ++i, in += 4) {
      out[i].r = in[0];
      out[i].g = in[1];
      out[i].b = in[2];
      out[i].a = header.hasAlpha ? in[3] : 0xFFFF;
    }
    return BmmError::Ok();
  }

  std::filesystem::path path;
  ImageHeader header;
  bool deep = false;
};

}  // namespace

// Clears the caller's pointer first and sets it only after Open has succeeded, so on every failure
// it is null. Until then the reader belongs to the local pointer, which frees it on an early
// return.
BmmError OpenFrameReader(const std::filesystem::path& file, std::unique_ptr<FrameReader>* opened) {
  opened->reset();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  // Caught before a codec is tried, so an empty file is reported as kBmmBadFile with its own
  // reason.
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  try {
    auto reader = std::make_unique<WicImageReader>(file);
    if (BmmError error = reader->Open(); error.Failed()) return error;
    *opened = std::move(reader);
  } catch (const std::bad_alloc&) {
    return FileError(kBmmNoMemory, file.string(), "out of memory");
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm

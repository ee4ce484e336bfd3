/*
 * Encodes interleaved pixels with the platform's codecs and hands the finished bytes to
 * WriteFileAtomically. The extension picks a ContainerFormat, a trial frame finds out which pixel
 * layout its encoder accepts, and the pixels are rearranged into that layout before the real
 * encoding. Sixteen-bit results are decoded again and compared, because an encoder may swap their
 * bytes. The functions at the end, in the outer namespace, adapt the renderer's output types to
 * this path.
 */
#include "minihost/platform/windows/wic_image_writer.h"

#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "minihost/platform/windows/com_ptr.h"
#include "minihost/platform/windows/wic_pixel_layouts.h"
#include "minihost/process/atomic_output.h"
#include "minihost/process/letter_case.h"
#include "minihost/render/frame_image_writer.h"

namespace minihost::windows {
namespace {

// What a file extension stands for: the container to create and what the host will ask of it. The
// extension is lower case with its dot, as FormatOf compares it exactly.
struct ContainerFormat {
  const char* extension;
  GUID container;
  bool alpha;
  bool sixteenBits;
};

const ContainerFormat kFormats[] = {
    {".png", GUID_ContainerFormatPng, true, true},   {".tif", GUID_ContainerFormatTiff, true, true},
    {".tiff", GUID_ContainerFormatTiff, true, true}, {".bmp", GUID_ContainerFormatBmp, false, false},
    {".jpg", GUID_ContainerFormatJpeg, false, false}, {".jpeg", GUID_ContainerFormatJpeg, false, false},
};

// The pointer goes into the static table, so callers may keep it; null means that no entry has the
// extension.
const ContainerFormat* FormatOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const ContainerFormat& format : kFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

// Gives a sentence for the two codes that this file also returns itself, a refused layout and a
// failed read-back; other codes are shown in hex.
std::string HresultText(HRESULT hr) {
  if (hr == WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT) {
    return "the format cannot store pixels of this depth and channel count";
  }
  if (hr == WINCODEC_ERR_BADIMAGE) return "the encoder does not store the pixels as given";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "the encoder failed (0x%08lX)", static_cast<unsigned long>(hr));
  return buffer;
}

// A frame encoder of format writing into a stream in memory.
struct FrameEncoder {
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
};

// Brings an encoder to the point where only the pixel format and the pixels are missing. WIC wants
// this order: the encoder is initialized on its stream before it makes a frame, and the frame is
// initialized before its size is set. NegotiateLayout uses it for trials, EncodeBytes for the real
// image.
HRESULT StartFrame(IWICImagingFactory* factory, const ContainerFormat& format, int width,
                   int height, FrameEncoder* out) {
  HRESULT hr;
  // TRUE makes the stream own its memory and free it on its last release.
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, out->stream.Out()))) return hr;
  if (FAILED(hr = factory->CreateEncoder(format.container, nullptr, out->encoder.Out()))) return hr;
  if (FAILED(hr = out->encoder->Initialize(out->stream.Get(), WICBitmapEncoderNoCache))) return hr;
  ComPtr<IPropertyBag2> options;
  if (FAILED(hr = out->encoder->CreateNewFrame(out->frame.Out(), options.Out()))) return hr;
  if (FAILED(hr = out->frame->Initialize(options.Get()))) return hr;
  return out->frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
}

// The layout the encoder stores for pixels of channels and bits: it answers the format it
// stores closest to the one asked for, red-first or blue-first. One of another depth or with
// fewer channels would change the values: refused (null).
const PixelLayout* NegotiateLayout(IWICImagingFactory* factory, const ContainerFormat& format,
                                   int channels, int bits) {
  const PixelLayout* accepted = nullptr;
  for (bool blueFirst : {false, true}) {
    // A new 1x1 frame for each question, since setting a pixel format changes the frame's state;
    // the trial is dropped without being committed.
    FrameEncoder probe;
    if (FAILED(StartFrame(factory, format, 1, 1, &probe))) return nullptr;
    const PixelLayout& asked = blueFirst ? BlueFirstLayout(channels, bits)
                                         : RedFirstLayout(channels, bits);
    // In and out: the encoder overwrites it with the format it will really store.
    WICPixelFormatGUID stored = asked.format;
    if (FAILED(probe.frame->SetPixelFormat(&stored))) continue;
    const PixelLayout* layout = FindPixelLayout(stored);
    // For 3 channels at 16 bits, an answer of 48-bit BGR passes and is returned below, 24-bit BGR
    // fails on depth and 16-bit grey on channels. A wider answer, such as 64-bit RGBA, is only
    // kept in reserve while the other order is tried.
    if (layout == nullptr || layout->bits != bits || layout->channels < channels) continue;
    if (layout->channels == channels) return layout;
    if (accepted == nullptr) accepted = layout;  // grey spread to colour, or alpha added
  }
  return accepted;
}

// Expects bytes already in layout, in packed rows of RowBytes, and replaces the content of
// *encoded with the whole file.
HRESULT EncodeBytes(IWICImagingFactory* factory, const ContainerFormat& format,
                    const PixelLayout& layout, int width, int height,
                    const std::vector<unsigned char>& bytes, std::vector<unsigned char>* encoded) {
  FrameEncoder out;
  HRESULT hr = StartFrame(factory, format, width, height, &out);
  if (FAILED(hr)) return hr;
  WICPixelFormatGUID stored = layout.format;
  if (FAILED(hr = out.frame->SetPixelFormat(&stored))) return hr;
  // The call may succeed with another format put in stored; writing these bytes under it would
  // misread the channels.
  if (!IsEqualGUID(stored, layout.format)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (FAILED(hr = out.frame->WritePixels(static_cast<UINT>(height), RowBytes(layout, width),
                                         static_cast<UINT>(bytes.size()),
                                         const_cast<BYTE*>(bytes.data())))) {
    return hr;
  }
  // The frame is committed before the encoder, and both before the size is asked for: until then
  // the file in the stream is not complete.
  if (FAILED(hr = out.frame->Commit())) return hr;
  if (FAILED(hr = out.encoder->Commit())) return hr;
  STATSTG stat = {};
  if (FAILED(hr = out.stream->Stat(&stat, STATFLAG_NONAME))) return hr;
  encoded->resize(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER start = {};
  // Encoding leaves the stream's position behind the data, so reading has to start again from the
  // front.
  if (FAILED(hr = out.stream->Seek(start, STREAM_SEEK_SET, nullptr))) return hr;
  ULONG read = 0;
  hr = out.stream->Read(encoded->data(), static_cast<ULONG>(encoded->size()), &read);
  if (FAILED(hr)) return hr;
  // A short read would leave zeros at the end of the buffer, so it counts as a failure.
  return read == encoded->size() ? S_OK : E_FAIL;
}

// The pixels of an encoded file as the platform's decoder reads them in layout.
HRESULT DecodeBytes(IWICImagingFactory* factory, const PixelLayout& layout, int width, int height,
                    std::vector<unsigned char>& encoded, std::vector<unsigned char>* pixels) {
  ComPtr<IWICStream> stream;
  HRESULT hr;
  if (FAILED(hr = factory->CreateStream(stream.Out()))) return hr;
  // The stream reads from this memory without copying it, so encoded must stay unchanged until the
  // decoder is done.
  if (FAILED(hr = stream->InitializeFromMemory(encoded.data(), static_cast<DWORD>(encoded.size())))) {
    return hr;
  }
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(hr = factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                   WICDecodeMetadataCacheOnDemand,
                                                   decoder.Out()))) {
    return hr;
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(hr = decoder->GetFrame(0, frame.Out()))) return hr;
  WICPixelFormatGUID format{};
  if (FAILED(hr = frame->GetPixelFormat(&format))) return hr;
  // Encode compares the decoded bytes with its own one by one, which means something only in the
  // same layout.
  if (!IsEqualGUID(format, layout.format)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  const UINT stride = RowBytes(layout, width);
  pixels->resize(static_cast<size_t>(stride) * height);
  return frame->CopyPixels(nullptr, stride, static_cast<UINT>(pixels->size()), pixels->data());
}

// Bytes 12 34 become 34 12. The bound i + 1 also copes with an empty buffer and leaves an odd last
// byte alone.
void SwapBytePairs(std::vector<unsigned char>* bytes) {
  for (size_t i = 0; i + 1 < bytes->size(); i += 2) std::swap((*bytes)[i], (*bytes)[i + 1]);
}

// Encodes pixels into bytes in memory. Files of 16 bits are read back with the platform's
// decoder: some encoders (Wine's PNG encoder) store 16-bit values in the wrong byte order, and
// such a file is encoded again from swapped values, so that the file holds what was meant.
HRESULT Encode(const ContainerFormat& format, const InterleavedPixels& pixels,
               std::vector<unsigned char>* encoded) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) return hr;
  const PixelLayout* layout = NegotiateLayout(factory.Get(), format, pixels.channels, pixels.bits);
  if (layout == nullptr) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  const size_t count = static_cast<size_t>(pixels.width) * pixels.height;
  std::vector<unsigned char> bytes = FromRedFirst(pixels.data, pixels.channels, count, *layout);
  hr = EncodeBytes(factory.Get(), format, *layout, pixels.width, pixels.height, bytes, encoded);
  // Eight-bit values have no byte order to get wrong, and a lossy format such as JPEG would not
  // compare equal anyway.
  if (FAILED(hr) || layout->bits != 16) return hr;
  std::vector<unsigned char> decoded;
  if (FAILED(hr = DecodeBytes(factory.Get(), *layout, pixels.width, pixels.height, *encoded,
                              &decoded))) {
    return hr;
  }
  // Values whose two bytes are equal, such as 0 and 0xFFFF, match in either byte order, so an
  // image made only of these passes here even with a swapping encoder.
  if (decoded == bytes) return S_OK;
  std::vector<unsigned char> swapped = bytes;
  SwapBytePairs(&swapped);
  // Only an exact swap is corrected. The value 0x1234 lies in memory as 34 12; if it comes back as
  // 12 34, encoding 12 34 makes it come back as 34 12. Other differences are an error.
  if (decoded != swapped) return WINCODEC_ERR_BADIMAGE;
  hr = EncodeBytes(factory.Get(), format, *layout, pixels.width, pixels.height, swapped, encoded);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = DecodeBytes(factory.Get(), *layout, pixels.width, pixels.height, *encoded,
                              &decoded))) {
    return hr;
  }
  return decoded == bytes ? S_OK : WINCODEC_ERR_BADIMAGE;
}

}  // namespace

bool FormatHasAlpha(const std::string& path) {
  const ContainerFormat* format = FormatOf(path);
  return format != nullptr && format->alpha;
}

bool FormatHasSixteenBits(const std::string& path) {
  const ContainerFormat* format = FormatOf(path);
  return format != nullptr && format->sixteenBits;
}

// The file is touched only in the last step, after encoding has succeeded, so a failed encoding
// leaves whatever was at path.
bool WriteImageFile(const std::string& path, const InterleavedPixels& pixels, std::string* error) {
  const ContainerFormat* format = FormatOf(path);
  if (format == nullptr) {
    *error = "cannot write " + path + ": no image format for its extension";
    return false;
  }
  std::vector<unsigned char> encoded;
  HRESULT hr;
  {
    // The block ends COM's use before the file is written; encoded is plain memory and outlives
    // it.
    ComApartment apartment;
    hr = Encode(*format, pixels, &encoded);
  }
  if (FAILED(hr)) {
    *error = "cannot write " + path + ": " + HresultText(hr);
    return false;
  }
  return WriteFileAtomically(path, encoded.data(), encoded.size(), error);
}

}  // namespace minihost::windows

namespace minihost {

// PixelLayout here is the renderer's type with a sample kind, not the WIC one in windows. An
// unknown extension still answers true, with 3 channels at 8 bits; WriteImageFile reports it
// later.
bool ImageFileLayout(const std::string& path, OutputDepth depth, PixelLayout* layout,
                     std::string*) {
  layout->channels = windows::FormatHasAlpha(path) ? 4 : 3;
  // Sixteen bits need both the request and a format that stores them: k16 gives 16 bits for .png
  // but 8 for .jpg.
  const bool sixteen = depth == OutputDepth::k16 && windows::FormatHasSixteenBits(path);
  layout->sample = sixteen ? OutputSample::kSixteenBit : OutputSample::kEightBit;
  return true;
}

// The depth argument is not needed, since the pixels' own layout already carries the sample size.
bool WriteImagePixels(const std::string& path, const OutputPixels& pixels, OutputDepth,
                      std::string* error) {
  const PixelLayout layout = pixels.Layout();
  const int bits = layout.sample == OutputSample::kSixteenBit ? 16 : 8;
  return windows::WriteImageFile(
      path, {pixels.Width(), pixels.Height(), layout.channels, bits, pixels.Data()}, error);
}

bool WriteRgb8Image(const std::string& path, int width, int height, const uint8_t* rgb,
                    std::string* error) {
  return windows::WriteImageFile(path, {width, height, 3, 8, rgb}, error);
}

}  // namespace minihost

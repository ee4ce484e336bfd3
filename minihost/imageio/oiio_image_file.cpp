#include "minihost/imageio/oiio_image_file.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "minihost/bmm/dpx_header_check.h"
#include "minihost/bmm/eight_bit_widening.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/bmm/png_completeness.h"
#include "minihost/bmm/unsafe_formats.h"
#include "minihost/process/letter_case.h"
#include "minihost/process/library_reason.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kOpaque = 65535;
constexpr int kStorageChannels = 4;  // red, green, blue, alpha
constexpr int kColourChannels = 3;
constexpr int kAlphaSlot = 3;
constexpr int kGreyAlphaChannels = 2;
constexpr int kBitsPerByte = 8;
constexpr OIIO::stride_t kPixelStride = sizeof(BMM_Color_64);

// OpenImageIO's error texts may span many lines; the manager shows one line.
std::string OneLine(const std::string& text,
                    const char* fallback = "the image library gives no reason") {
  return LibraryReason(text, fallback);
}

// A reader that fails without a word has met pixel data it cannot decode or that is not there.
constexpr const char* kNoPixelsReason = "its pixel data cannot be read (the file is cut short?)";

// Where each storage slot (red, green, blue, alpha) takes its value from among the channels
// read into the slots, or -1 for opaque alpha.
using SlotSources = std::array<int, kStorageChannels>;

void Rearrange(const SlotSources& sources, PixelStorage* storage) {
  BMM_Color_64* p = storage->Data();
  for (size_t i = 0, n = storage->PixelCount(); i < n; ++i) {
    const std::array<uint16_t, kStorageChannels> in{p[i].r, p[i].g, p[i].b, p[i].a};
    auto take = [&in](int source) {
      return source < 0 ? kOpaque : in[static_cast<size_t>(source)];
    };
    p[i] = {take(sources[0]), take(sources[1]), take(sources[2]), take(sources[3])};
  }
}

// Whether every channel of the file is stored in 8 bits: such a file is read as bytes and
// widened by WidenEightBit, which is exact, instead of by the reader's own conversion to 16
// bits, which goes through floats.
bool AllEightBit(const OIIO::ImageSpec& spec) {
  if (spec.format != OIIO::TypeDesc::UINT8) return false;
  for (const OIIO::TypeDesc& channel : spec.channelformats) {
    if (channel != OIIO::TypeDesc::UINT8) return false;
  }
  return true;
}

void SetOpaque(PixelStorage* storage) {
  BMM_Color_64* p = storage->Data();
  for (size_t i = 0, n = storage->PixelCount(); i < n; ++i) p[i].a = kOpaque;
}

// The slot sources for `read` channels read into the slots, alpha in slot `alpha` (or -1):
// colour from the first three other channels, or grey from the first when there are fewer.
SlotSources SourcesFor(int read, int alpha) {
  std::array<int, kStorageChannels> colour{};
  int found = 0;
  for (int c = 0; c < read; ++c) {
    if (c != alpha && found < kColourChannels) colour[static_cast<size_t>(found++)] = c;
  }
  if (found < kColourChannels) return {colour[0], colour[0], colour[0], alpha};
  return {colour[0], colour[1], colour[2], alpha};
}

// The channel that holds alpha, or -1. Two channels without a declared alpha are grey and
// alpha, as image formats store them.
int AlphaChannel(const OIIO::ImageSpec& spec) {
  if (spec.alpha_channel >= 0 && spec.alpha_channel < spec.nchannels) return spec.alpha_channel;
  return spec.nchannels == kGreyAlphaChannels ? 1 : -1;
}

BmmError CheckSize(const fs::path& file, const OIIO::ImageSpec& spec) {
  if (spec.deep) return FileError(kBmmUnsupported, file.string(), "deep images are not supported");
  if (spec.depth > 1)
    return FileError(kBmmUnsupported, file.string(), "volume images are not supported");
  if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0) {
    return FileError(kBmmBadFile, file.string(), "the image declares no pixels");
  }
  int64_t pixels = int64_t{spec.width} * spec.height;
  if (spec.width > kMaxImageSide || spec.height > kMaxImageSide || pixels > kMaxImagePixels) {
    return FileError(kBmmTooLarge, file.string(),
                     "declared size " + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + " exceeds the limit of " +
                         std::to_string(kMaxImageSide) + " on a side and " +
                         std::to_string(kMaxImagePixels) + " pixels");
  }
  return BmmError::Ok();
}

// Whether OpenImageIO has a reader for the file's extension. Its list reads
// "format:ext,ext;format:ext,...".
bool KnownExtension(const fs::path& file) {
  static const std::set<std::string> known = [] {
    std::set<std::string> extensions;
    std::string list = OIIO::get_string_attribute("extension_list");
    size_t start = 0;
    while (start < list.size()) {
      size_t end = std::min(list.find(';', start), list.size());
      size_t colon = list.find(':', start);
      size_t at = colon < end ? colon + 1 : end;
      while (at < end) {
        size_t comma = std::min(list.find(',', at), end);
        extensions.insert(list.substr(at, comma - at));
        at = comma + 1;
      }
      start = end + 1;
    }
    return extensions;
  }();
  std::string extension = LowerExtension(file);
  if (!extension.empty()) extension.erase(0, 1);
  return known.count(extension) != 0;
}

// Some of OpenImageIO's readers name the file in their reason ("\"a.exr\" is not an OpenEXR
// file", "Premature end of JPEG file (\"a.jpg\")"), which the error names already: the reason
// drops its own mentions of it.
std::string WithoutFileName(std::string reason, const fs::path& file) {
  const std::string quoted = "\"" + file.string() + "\"";
  auto erase = [&reason](const std::string& text, const std::string& with) {
    for (size_t at = reason.find(text); at != std::string::npos; at = reason.find(text, at)) {
      reason.replace(at, text.size(), with);
      at += with.size();
    }
  };
  const std::string leading = quoted + " is ";
  if (reason.compare(0, leading.size(), leading) == 0) reason.erase(0, leading.size());
  erase(" (" + quoted + ")", "");
  erase(" " + quoted, "");
  erase(quoted, "the file");
  return reason;
}

// The status of a file that OpenImageIO could not open: damaged when its extension names a
// format that can be read, unsupported otherwise.
BmmError OpenFailure(const fs::path& file, std::string reason) {
  reason = WithoutFileName(std::move(reason), file);
  if (KnownExtension(file)) {
    return FileError(kBmmBadFile, file.string(), "damaged or not a valid image: " + reason);
  }
  return FileError(kBmmUnsupported, file.string(),
                   "not an image format that can be read: " + reason);
}

}  // namespace

ImageFile::ImageFile(fs::path file, std::unique_ptr<OIIO::ImageInput> in)
    : path(std::move(file)), input(std::move(in)) {}

ImageFile::~ImageFile() = default;

BmmError ImageFile::Failure(BitmapStatus status, const std::string& reason) const {
  return FileError(status, path.string(), WithoutFileName(reason, path));
}

namespace {

// OpenImageIO inflates a TIFF's strips on threads of its own, and when a strip fails (a file cut
// short) it returns while the other strips' work is still queued, which then writes into freed
// memory and crashes inside zlib. Inflated on the reading thread, the same file fails with the
// library's reason. Frames are read in parallel already, each on a thread of its own.
void KeepTiffStripsOnTheReadingThread() {
  static const bool set = OIIO::attribute("tiff:multithread", 0);
  (void)set;
}

}  // namespace

BmmError ImageFile::Open(const fs::path& file, std::unique_ptr<ImageFile>* opened) {
  opened->reset();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  if (BmmError error = CheckPngCompleteness(file, stamp.size); error.Failed()) return error;
  if (BmmError error = CheckDpxHeader(file, stamp.size); error.Failed()) return error;
  if (BmmError error = RefuseUnsafeFile(file); error.Failed()) return error;
  KeepTiffStripsOnTheReadingThread();
  std::unique_ptr<OIIO::ImageInput> input;
  // OpenImageIO hands its readers' complaints back as its error text, which the error holds.
  try {
    // Colours come as the file stores them: formats with unassociated alpha are not
    // premultiplied on reading.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    input = OIIO::ImageInput::open(file.string(), &config);
  } catch (const std::exception& e) {
    return FileError(kBmmBadFile, file.string(), WithoutFileName(OneLine(e.what()), file));
  }
  if (!input) return OpenFailure(file, OneLine(OIIO::geterror()));
  if (BmmError error = RefuseUnsafeFormat(file, input->format_name()); error.Failed()) {
    return error;
  }
  std::unique_ptr<ImageFile> result(new ImageFile(file, std::move(input)));
  if (BmmError error = result->ReadHeader(); error.Failed()) return error;
  *opened = std::move(result);
  return BmmError::Ok();
}

BmmError ImageFile::ReadHeader() {
  const OIIO::ImageSpec& spec = input->spec();
  if (BmmError error = CheckSize(path, spec); error.Failed()) return error;
  header.width = spec.width;
  header.height = spec.height;
  header.hasAlpha = AlphaChannel(spec) >= 0;
  header.channels = spec.nchannels;
  header.bitsPerChannel = spec.get_int_attribute("oiio:BitsPerSample",
                                                 static_cast<int>(spec.format.size()) * kBitsPerByte);
  header.movie = spec.get_int_attribute("oiio:Movie") != 0;
  header.frameCount = 1;
  if (header.movie) {
    int64_t frames = spec.get_int_attribute("oiio:subimages", 1);
    if (frames < 1) return Failure(kBmmBadFile, "the movie declares no frames");
    if (frames > kMaxSequenceFrames) {
      return Failure(kBmmTooLarge, "the movie declares more than " +
                                       std::to_string(kMaxSequenceFrames) + " frames");
    }
    header.frameCount = frames;
  }
  return BmmError::Ok();
}

BmmError ImageFile::ReadSameSize(int subimage, const OIIO::ImageSpec& spec, PixelStorage* storage) {
  int channels = spec.nchannels;
  int alpha = AlphaChannel(spec);
  int direct = std::min(channels, kStorageChannels);
  // The first channels go straight into the pixel slots; a pass afterwards moves them where
  // they belong. Only an alpha channel beyond the fourth needs a read of its own.
  bool alphaApart = alpha >= kStorageChannels;
  if (alphaApart) direct = kColourChannels;
  OIIO::stride_t rowStride = kPixelStride * storage->Width();
  input->geterror();  // drops what earlier reads left, so that only this read's errors count
  // 8-bit files are read as bytes, packed, and widened in place: the reader's own conversion
  // to 16 bits goes through floats.
  const bool eightBit = AllEightBit(spec) && !alphaApart;
  if (eightBit) {
    // Asked for in its native type (UNKNOWN), the reader hands its bytes over as they are;
    // asked for UINT8 by name, it converts them through a buffer of its own.
    if (!input->read_image(subimage, 0, 0, direct, OIIO::TypeDesc::UNKNOWN, storage->Data())) {
      return Failure(kBmmBadFile, "damaged or truncated: " + OneLine(input->geterror(), kNoPixelsReason));
    }
  } else if (!input->read_image(subimage, 0, 0, direct, OIIO::TypeDesc::UINT16,
                                storage->Data(), kPixelStride, rowStride)) {
    return Failure(kBmmBadFile, "damaged or truncated: " + OneLine(input->geterror(), kNoPixelsReason));
  }
  if (alphaApart && !input->read_image(subimage, 0, alpha, alpha + 1, OIIO::TypeDesc::UINT16,
                                       &storage->Data()->a, kPixelStride, rowStride)) {
    return Failure(kBmmBadFile, "damaged or truncated: " + OneLine(input->geterror(), kNoPixelsReason));
  }
  // Some readers (TIFF among them) fill what they could not read and answer success, leaving
  // the error behind: a frame with missing parts is a damaged frame.
  if (std::string left = input->geterror(); !left.empty()) {
    return Failure(kBmmBadFile, "damaged or truncated: " + OneLine(left));
  }
  if (eightBit) WidenEightBit(direct, storage);
  SlotSources sources = SourcesFor(direct, alphaApart ? kAlphaSlot : alpha);
  if (sources == SlotSources{0, 1, 2, kAlphaSlot}) return BmmError::Ok();
  if (sources == SlotSources{0, 1, 2, -1})
    SetOpaque(storage);
  else
    Rearrange(sources, storage);
  return BmmError::Ok();
}

BmmError ImageFile::ReadFrame(int64_t frame, PixelStorage* storage) {
  if (frame < 0 || frame >= header.frameCount) {
    return Failure(kBmmBadFrame, "no frame " + std::to_string(frame));
  }
  int subimage = static_cast<int>(frame);
  try {
    OIIO::ImageSpec spec = input->spec(header.movie ? 0 : subimage, 0);
    if (BmmError error = CheckSize(path, spec); error.Failed()) return error;
    if (spec.width == storage->Width() && spec.height == storage->Height()) {
      return ReadSameSize(subimage, spec, storage);
    }
    PixelStorage own(spec.width, spec.height);
    if (BmmError error = ReadSameSize(subimage, spec, &own); error.Failed()) return error;
    return ResizePixels(path, own, storage);
  } catch (const std::bad_alloc&) {
    return Failure(kBmmNoMemory, "out of memory");
  } catch (const std::exception& e) {
    return Failure(kBmmBadFile, OneLine(e.what()));
  }
  return BmmError::Ok();
}

BmmError ResizePixels(const fs::path& file, const PixelStorage& from, PixelStorage* to) {
  try {
    // The buffers' specs give both windows, which the resize maps onto each other. The source
    // buffer is only read.
    OIIO::ImageBuf source(
        OIIO::ImageSpec(from.Width(), from.Height(), kStorageChannels, OIIO::TypeDesc::UINT16),
        const_cast<BMM_Color_64*>(from.Data()));
    OIIO::ImageBuf target(
        OIIO::ImageSpec(to->Width(), to->Height(), kStorageChannels, OIIO::TypeDesc::UINT16),
        to->Data());
    if (!OIIO::ImageBufAlgo::resize(target, source)) {
      return FileError(kBmmBadFile, file.string(), "cannot be resized: " + OneLine(target.geterror()));
    }
  } catch (const std::bad_alloc&) {
    return FileError(kBmmNoMemory, file.string(), "out of memory");
  } catch (const std::exception& e) {
    return FileError(kBmmBadFile, file.string(), WithoutFileName(OneLine(e.what()), file));
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm

#include "minihost/render/image_writer.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <vector>

#include "minihost/core/library_reason.h"

namespace minihost {

namespace {

constexpr int kRgb = 3;
constexpr int kRgba = 4;
// Rendered frames go to PNG fast: zlib's fastest level with every row filtered by its left
// neighbour (libpng's "sub" filter) compresses a 1920 x 1080 frame of video in about a third of
// the time of the library's default (level 6, the best filter chosen per row), at about 1.3
// times its size, and keeps the files well within 1.25 times of what FFmpeg's own encoder
// writes for the same frames.
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilterSub = 0x10;

bool Fail(const std::string& path, const std::string& reason, std::string* error) {
  *error = "cannot write " + path + ": " + reason;
  return false;
}

// The encoder's error as the end of one line of ours: its first line, or a general word.
std::string EncoderReason(OIIO::ImageOutput& output) {
  return LibraryReason(output.geterror(), "the image could not be encoded");
}

}  // namespace

bool ImageFileWriter::Open(const std::string& target, const OIIO::ImageSpec& spec,
                           std::string* error) {
  path = target;
  output = OIIO::ImageOutput::create(path);
  if (!output) {
    *error = "cannot write " + path + ": no image format for its extension";
    return false;
  }
  if (!file.Open(path, error)) return false;
  std::string encoderPath = path;
  if (output->supports("ioproxy")) {
    memory = std::make_unique<OIIO::Filesystem::IOVecOutput>(encoded);
    output->set_ioproxy(memory.get());
  } else {
    encoderPath = file.TemporaryPath();
  }
  if (output->open(encoderPath, spec)) return true;
  *error = "cannot write " + path + ": " + EncoderReason(*output);
  file.Abandon();
  return false;
}

bool ImageFileWriter::Finish(bool written, std::string* error) {
  if (!written) *error = "cannot write " + path + ": " + EncoderReason(*output);
  const bool closed = output->close();
  if (written && !closed) {
    *error = "cannot write " + path + ": " + EncoderReason(*output);
    written = false;
  }
  if (!written) {
    file.Abandon();
    return false;
  }
  if (memory && !file.Write(encoded.data(), encoded.size(), error)) return false;
  return file.Commit(error);
}

namespace {

// How a rendered frame's file is described to its encoder: the asked depth, colours not
// premultiplied by alpha (the file stores them as they are), PNG compressed for speed.
OIIO::ImageSpec FrameFileDescription(int width, int height, int channels, OutputDepth depth) {
  const OIIO::TypeDesc asked = depth == OutputDepth::k8 ? OIIO::TypeDesc::UINT8
                                                        : OIIO::TypeDesc::UINT16;
  OIIO::ImageSpec spec(width, height, channels, asked);
  spec.attribute("oiio:UnassociatedAlpha", 1);
  spec.attribute("png:compressionLevel", kPngCompressionLevel);
  spec.attribute("png:filter", kPngFilterSub);
  return spec;
}

// The type in which OpenImageIO is handed values of sample.
OIIO::TypeDesc TypeOf(OutputSample sample) {
  switch (sample) {
    case OutputSample::kSixteenBit: return OIIO::TypeDesc::UINT16;
    case OutputSample::kFloat: return OIIO::TypeDesc::FLOAT;
    case OutputSample::kEightBit: break;
  }
  return OIIO::TypeDesc::UINT8;
}

}  // namespace

bool ImageFileLayout(const std::string& path, OutputDepth depth, PixelLayout* layout,
                     std::string* error) {
  auto probe = OIIO::ImageOutput::create(path);
  if (!probe) return Fail(path, "no image format for its extension", error);
  layout->channels = probe->supports("alpha") ? kRgba : kRgb;
  layout->sample = SampleOf(depth);
  // A writer that cannot store what was asked settles on what it can: opening one into memory
  // tells what. A format that cannot write into memory is handed the asked depth.
  if (!probe->supports("ioproxy")) return true;
  std::vector<unsigned char> scratch;
  OIIO::Filesystem::IOVecOutput memory(scratch);
  probe->set_ioproxy(&memory);
  if (!probe->open(path, FrameFileDescription(1, 1, layout->channels, depth))) return true;
  const OIIO::TypeDesc format = probe->spec().format;
  if (format == OIIO::TypeDesc::UINT16) {
    layout->sample = OutputSample::kSixteenBit;
  } else if (format.is_floating_point()) {
    layout->sample = OutputSample::kFloat;
  } else {
    layout->sample = OutputSample::kEightBit;
  }
  // An encoder closed without its pixels complains on standard error: it gets its one pixel.
  const unsigned char blank[kRgba] = {};
  probe->write_image(OIIO::TypeDesc::UINT8, blank);
  probe->close();
  return true;
}

bool WriteImagePixels(const std::string& path, const OutputPixels& pixels, OutputDepth depth,
                      std::string* error) {
  ImageFileWriter writer;
  const PixelLayout layout = pixels.Layout();
  if (!writer.Open(path, FrameFileDescription(pixels.Width(), pixels.Height(), layout.channels, depth),
                   error)) {
    return false;
  }
  const bool written = writer.Output().write_image(TypeOf(layout.sample), pixels.Data());
  return writer.Finish(written, error);
}

bool WritePixels(const std::string& path, int width, int height, int channels,
                 OIIO::TypeDesc type, const void* pixels, std::string* error) {
  ImageFileWriter writer;
  if (!writer.Open(path, OIIO::ImageSpec(width, height, channels, type), error)) return false;
  return writer.Finish(writer.Output().write_image(type, pixels), error);
}

bool WriteRgb8Image(const std::string& path, int width, int height, const uint8_t* rgb,
                    std::string* error) {
  return WritePixels(path, width, height, kRgb, OIIO::TypeDesc::UINT8, rgb, error);
}

}  // namespace minihost

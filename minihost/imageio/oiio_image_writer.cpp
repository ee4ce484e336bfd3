#include "minihost/imageio/oiio_image_writer.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <vector>

#include "minihost/process/library_reason.h"

namespace minihost {

namespace {

constexpr int kRgb = 3;
constexpr int kRgba = 4;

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

// How a file is described to its encoder: the asked integers, colours not premultiplied by
// alpha (the file stores them as they are).
OIIO::ImageSpec FileDescription(int width, int height, int channels, OutputSample asked) {
  OIIO::ImageSpec spec(width, height, channels,
                       asked == OutputSample::kSixteenBit ? OIIO::TypeDesc::UINT16
                                                          : OIIO::TypeDesc::UINT8);
  spec.attribute("oiio:UnassociatedAlpha", 1);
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

bool OiioFileLayout(const std::string& path, OutputSample asked, PixelLayout* layout,
                    std::string* error) {
  auto probe = OIIO::ImageOutput::create(path);
  if (!probe) return Fail(path, "no image format for its extension", error);
  layout->channels = probe->supports("alpha") ? kRgba : kRgb;
  layout->sample = asked;
  // A writer that cannot store what was asked settles on what it can: opening one into memory
  // tells what. A format that cannot write into memory is handed the asked depth.
  if (!probe->supports("ioproxy")) return true;
  std::vector<unsigned char> scratch;
  OIIO::Filesystem::IOVecOutput memory(scratch);
  probe->set_ioproxy(&memory);
  if (!probe->open(path, FileDescription(1, 1, layout->channels, asked))) return true;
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

bool OiioWritePixels(const std::string& path, int width, int height, int channels,
                     OutputSample handed, OutputSample asked, const void* pixels,
                     std::string* error) {
  ImageFileWriter writer;
  if (!writer.Open(path, FileDescription(width, height, channels, asked), error)) return false;
  return writer.Finish(writer.Output().write_image(TypeOf(handed), pixels), error);
}

}  // namespace minihost

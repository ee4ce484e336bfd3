#include "minihost/render/image_writer.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <vector>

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

// The frame's rows converted to `channels` values of T per pixel by convert(row, count,
// channels, out).
template <typename T, typename Convert>
std::vector<T> Pixels(const FrameImage& image, int channels, Convert convert) {
  const size_t width = static_cast<size_t>(image.Width());
  std::vector<T> out(width * image.Height() * channels);
  for (int y = 0; y < image.Height(); ++y) {
    convert(image.Row(y), width, channels, out.data() + y * width * channels);
  }
  return out;
}

void CopyFloats(const RgbaColor* in, size_t count, int channels, float* out) {
  for (size_t i = 0; i < count; ++i) {
    const float values[kRgba] = {in[i].r, in[i].g, in[i].b, in[i].a};
    for (int c = 0; c < channels; ++c) out[i * channels + c] = values[c];
  }
}

bool Fail(const std::string& path, const std::string& reason, std::string* error) {
  *error = "cannot write " + path + ": " + reason;
  return false;
}

// The encoder's error as the end of one line of ours: its first line, or a general word.
std::string EncoderReason(OIIO::ImageOutput& output) {
  std::string reason = output.geterror();
  reason = reason.substr(0, reason.find('\n'));
  return reason.empty() ? "the image could not be encoded" : reason;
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

bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error) {
  auto probe = OIIO::ImageOutput::create(path);
  if (!probe) return Fail(path, "no image format for its extension", error);
  const int channels = probe->supports("alpha") ? kRgba : kRgb;
  probe.reset();
  const OIIO::TypeDesc asked = depth == OutputDepth::k8 ? OIIO::TypeDesc::UINT8
                                                        : OIIO::TypeDesc::UINT16;
  OIIO::ImageSpec spec(image.Width(), image.Height(), channels, asked);
  // Colours are not premultiplied by alpha: the file stores them as they are.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  spec.attribute("png:compressionLevel", kPngCompressionLevel);
  spec.attribute("png:filter", kPngFilterSub);
  ImageFileWriter writer;
  if (!writer.Open(path, spec, error)) return false;
  OIIO::ImageOutput& out = writer.Output();
  // A writer that cannot store what was asked settles on what it can.
  const OIIO::TypeDesc format = out.spec().format;
  bool written = false;
  if (format == OIIO::TypeDesc::UINT16) {
    auto pixels = Pixels<uint16_t>(image, channels, ConvertToSixteenBit);
    written = out.write_image(OIIO::TypeDesc::UINT16, pixels.data());
  } else if (format.is_floating_point()) {
    auto pixels = Pixels<float>(image, channels, CopyFloats);
    written = out.write_image(OIIO::TypeDesc::FLOAT, pixels.data());
  } else {
    auto pixels = Pixels<uint8_t>(image, channels, ConvertToEightBit);
    written = out.write_image(OIIO::TypeDesc::UINT8, pixels.data());
  }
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

/*
 * Turns pixel callbacks, text lines and raw bytes into files on disk and answers each file's path
 * as text. Still images take one route: the shape is checked, a spec is made from it, the callback
 * fills an interleaved buffer, and OpenImageIO encodes that buffer. Movies use the same route for
 * numbered PNG frames, which ffmpeg then encodes. The files that only claim a size are put
 * together byte by byte, without an encoder.
 */
#include "tests/support/image_files.h"

#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {
namespace {

namespace fs = std::filesystem;
constexpr int kMovieFramesPerSecond = 10;

[[noreturn]] void Fail(const fs::path& file, const std::string& reason) {
  throw std::runtime_error("cannot write " + file.string() + ": " + reason);
}

// Calls pixel once for each position, row by row, so channel c of (x, y) lands at (y * width + x)
// * channels + c. With width 4 and 3 channels, pixel (1, 2) starts at index 27. The cast to
// Channel keeps only the low bits, so an 8-bit image needs values of 0 to 255: 256 would be stored
// as 0.
template <typename Channel>
std::vector<Channel> Interleave(const ImageShape& shape, const PixelFunction& pixel) {
  std::vector<Channel> data(static_cast<size_t>(shape.width) * shape.height * shape.channels);
  size_t i = 0;
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      ChannelValues value = pixel(x, y);
      for (int c = 0; c < shape.channels; ++c) data[i++] = static_cast<Channel>(value[c]);
    }
  }
  return data;
}

OIIO::ImageSpec MakeSpec(const ImageShape& shape) {
  OIIO::TypeDesc format = shape.bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8;
  OIIO::ImageSpec spec(shape.width, shape.height, shape.channels, format);
  // Grey with alpha names its channels and marks the second as alpha; three and four channels keep
  // what the ImageSpec constructor sets.
  if (shape.channels == 2) {
    spec.channelnames = {"Y", "A"};
    spec.alpha_channel = 1;
  } else if (shape.channels == 1) {
    spec.channelnames = {"Y"};
  }
  // The values are written as given: formats that store unassociated alpha get them
  // unchanged instead of divided by alpha.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  return spec;
}

// Inside single quotes the shell interprets nothing. A quote in the path closes the string, adds
// an escaped quote and opens the string again, so a'b becomes 'a'\''b'.
std::string Quoted(const fs::path& path) {
  std::string text = "'";
  for (char c : path.string()) {
    if (c == '\'')
      text += "'\\''";
    else
      text += c;
  }
  return text + "'";
}

// The CRC of PNG chunks (ISO 3309), bit by bit: fixtures are tiny.
uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t begin) {
  // The bit-reversed form of the polynomial, which is why the loop shifts right and tests the
  // lowest bit.
  constexpr uint32_t kPolynomial = 0xEDB88320u;
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = begin; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? kPolynomial : 0u);
  }
  return crc ^ 0xFFFFFFFFu;
}

// Appends the highest byte first, as PNG stores its numbers: 640 (0x280) becomes 00 00 02 80.
void PutBigEndian32(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes->push_back(static_cast<uint8_t>(value >> shift));
}

// Appends length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data but not the length, so the copy to check starts at typeStart. Exactly four characters
// of type are read. A chunk without data takes 12 bytes.
void PutPngChunk(std::vector<uint8_t>* bytes, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian32(bytes, static_cast<uint32_t>(data.size()));
  size_t typeStart = bytes->size();
  bytes->insert(bytes->end(), type, type + 4);
  bytes->insert(bytes->end(), data.begin(), data.end());
  std::vector<uint8_t> covered(bytes->begin() + static_cast<std::ptrdiff_t>(typeStart),
                               bytes->end());
  PutBigEndian32(bytes, Crc32(covered, 0));
}

}  // namespace

// The file has 59 bytes whatever size it claims: 8 of signature, 25 for the header chunk, 14 for
// the data chunk and 12 for the end chunk.
std::string WriteSizeClaimingPng(const fs::path& file, uint32_t width, uint32_t height) {
  constexpr uint8_t kBitDepth = 8;
  constexpr uint8_t kColourTypeRgb = 2;
  std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian32(&header, width);
  PutBigEndian32(&header, height);
  header.insert(header.end(), {kBitDepth, kColourTypeRgb, 0, 0, 0});  // deflate, no interlace
  PutPngChunk(&bytes, "IHDR", header);
  // A reader stops reading the header at the first data chunk; this one holds only the start
  // of a zlib stream.
  PutPngChunk(&bytes, "IDAT", {0x78, 0x9C});
  PutPngChunk(&bytes, "IEND", {});
  return WriteBytes(file, bytes);
}

std::string WriteSizeClaimingTga(const fs::path& file, uint16_t width, uint16_t height) {
  constexpr uint8_t kUncompressedTrueColour = 2;
  constexpr uint8_t kBitsPerPixel = 24;
  constexpr uint8_t kTopLeftOrigin = 0x20;
  // The 18-byte header is the whole file. Sizes are stored low byte first, so a width of 640
  // (0x0280) is written as 80 02.
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = kUncompressedTrueColour;
  bytes[12] = static_cast<uint8_t>(width & 0xFF);
  bytes[13] = static_cast<uint8_t>(width >> 8);
  bytes[14] = static_cast<uint8_t>(height & 0xFF);
  bytes[15] = static_cast<uint8_t>(height >> 8);
  bytes[16] = kBitsPerPixel;
  bytes[17] = kTopLeftOrigin;
  return WriteBytes(file, bytes);
}

std::string WriteImage(const fs::path& file, const ImageShape& shape, const PixelFunction& pixel) {
  // Interleave indexes the four entries of ChannelValues by channel, so a fifth channel would read
  // past the end.
  if (shape.width < 1 || shape.height < 1 || shape.channels < 1 || shape.channels > 4 ||
      (shape.bits != 8 && shape.bits != 16)) {
    Fail(file, "unsupported image shape");
  }
  auto out = OIIO::ImageOutput::create(file.string());
  // There is no output object to ask yet, so the reason comes from the library's global error.
  if (!out) Fail(file, OIIO::geterror());
  OIIO::ImageSpec spec = MakeSpec(shape);
  if (!out->open(file.string(), spec)) Fail(file, out->geterror());
  // The buffer's element type has to match the TypeDesc passed with it. The temporary vector lives
  // until the whole expression ends, so its data stays valid during the call.
  bool written =
      shape.bits == 16
          ? out->write_image(OIIO::TypeDesc::UINT16, Interleave<uint16_t>(shape, pixel).data())
          : out->write_image(OIIO::TypeDesc::UINT8, Interleave<uint8_t>(shape, pixel).data());
  if (!written) Fail(file, out->geterror());
  // An encoder may write its last data only on closing, so an error can first show here.
  if (!out->close()) Fail(file, out->geterror());
  return file.string();
}

std::string WriteSolidImage(const fs::path& file, const ImageShape& shape, ChannelValues value) {
  return WriteImage(file, shape, [value](int, int) { return value; });
}

std::string WriteTextLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << '\n';
  // Flushing before the test brings out errors of buffered writes. A file that could not be opened
  // is caught here too, as the stream has already failed.
  if (!out.flush()) Fail(file, "write failed");
  return file.string();
}

std::string WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail(file, "write failed");
  return file.string();
}

std::string WriteMovie(const fs::path& file, int width, int height, int frameCount,
                       const FramePixelFunction& pixel) {
  if (frameCount < 1) Fail(file, "a movie needs at least one frame");
  // += appends to the name without a separator, so clip.avi gets the folder clip.avi.frames next
  // to it.
  fs::path frames = file;
  frames += ".frames";
  fs::create_directories(frames);
  for (int f = 0; f < frameCount; ++f) {
    char name[32];
    // The zero-padded number has to match the f%04d.png pattern given to ffmpeg below.
    std::snprintf(name, sizeof name, "f%04d.png", f);
    WriteImage(frames / name, {width, height, 3, 8},
               [&pixel, f](int x, int y) { return pixel(f, x, y); });
  }
  // FFV1 in a 32-bit RGB layout is lossless, so the frames come back exactly.
  std::string command = "ffmpeg -nostdin -loglevel error -y -framerate " +
                        std::to_string(kMovieFramesPerSecond) + " -i " +
                        Quoted(frames / "f%04d.png") + " -c:v ffv1 -pix_fmt bgr0 " + Quoted(file);
  // The frames are removed before the result is checked, so a failed ffmpeg run does not leave
  // them behind.
  int result = std::system(command.c_str());
  std::error_code ignored;
  fs::remove_all(frames, ignored);
  if (result != 0) Fail(file, "ffmpeg failed: " + command);
  return file.string();
}

}  // namespace testing_support

// Small image files for tests: still images written with OpenImageIO, image lists (.ifl) and
// tiny lossless movies made with the ffmpeg command. Every writer throws std::runtime_error with
// the file name and the reason when it fails, so a test that cannot make its fixture fails.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Channel values of one pixel at the file's own depth (0..255 for 8 bits, 0..65535 for 16).
// Which entries are used depends on the channel count: 1 grey; 2 grey, alpha; 3 red, green,
// blue; 4 red, green, blue, alpha.
using ChannelValues = std::array<uint16_t, 4>;
using PixelFunction = std::function<ChannelValues(int x, int y)>;
using FramePixelFunction = std::function<ChannelValues(int frame, int x, int y)>;

struct ImageShape {
  int width = 1;
  int height = 1;
  int channels = 3;  // 1 to 4
  int bits = 8;      // 8 or 16
};

// Writes an image whose format follows the file's extension (.png, .tif, .tga, ...), row 0 at
// the top. Answers the path as text.
std::string WriteImage(const std::filesystem::path& file, const ImageShape& shape,
                       const PixelFunction& pixel);

// Writes an image of one colour.
std::string WriteSolidImage(const std::filesystem::path& file, const ImageShape& shape,
                            ChannelValues value);

// Writes a text file line by line, each line ended by '\n'. Used for .ifl lists, whose lines are
// image names relative to the list's folder, optionally followed by a repeat count.
std::string WriteTextLines(const std::filesystem::path& file,
                           const std::vector<std::string>& lines);

// Writes raw bytes, for damaged or hand-crafted files.
std::string WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// Files whose headers claim a size but that hold no pixel data: a PNG (signature, a valid
// header chunk of 8-bit RGB, a data chunk of two bytes, the end chunk) and an uncompressed 24-bit
// TGA header.
std::string WriteSizeClaimingPng(const std::filesystem::path& file, uint32_t width,
                                 uint32_t height);
std::string WriteSizeClaimingTga(const std::filesystem::path& file, uint16_t width,
                                 uint16_t height);

// Makes a lossless 8-bit RGB movie (FFV1 in AVI or another container the extension names) of
// frameCount frames with the ffmpeg command; the frames are written as PNG files into a folder
// beside the movie first and removed afterwards. OpenImageIO reads it back exactly.
std::string WriteMovie(const std::filesystem::path& file, int width, int height, int frameCount,
                       const FramePixelFunction& pixel);

// The 16-bit value that an 8-bit channel value s becomes in pixel storage (257 × s).
constexpr uint16_t Widen8(uint16_t s) { return static_cast<uint16_t>(s * 257); }

}  // namespace testing_support

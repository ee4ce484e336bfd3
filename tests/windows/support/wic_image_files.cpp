// The still-image fixtures of tests/support/image_files.h on Windows, written with the
// platform's own encoders through the host's WIC writer. Grey with alpha, which WIC has no
// format for, is written as RGBA with the grey in every colour channel. Movies are not made on
// Windows.
#include <fstream>
#include <stdexcept>
#include <vector>

#include "minihost/platform/windows/wic_image_writer.h"
#include "tests/support/image_files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& file, const std::string& reason) {
  throw std::runtime_error("cannot write " + file.string() + ": " + reason);
}

// The channels WIC takes for a shape: grey with alpha becomes RGBA.
int StoredChannels(int channels) { return channels == 2 ? 4 : channels; }

template <typename Channel>
std::vector<Channel> Interleave(const ImageShape& shape, const PixelFunction& pixel) {
  const int stored = StoredChannels(shape.channels);
  std::vector<Channel> data(static_cast<size_t>(shape.width) * shape.height * stored);
  size_t i = 0;
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      ChannelValues value = pixel(x, y);
      if (shape.channels == 2) value = {value[0], value[0], value[0], value[1]};
      for (int c = 0; c < stored; ++c) data[i++] = static_cast<Channel>(value[c]);
    }
  }
  return data;
}

}  // namespace

std::string WriteImage(const fs::path& file, const ImageShape& shape, const PixelFunction& pixel) {
  if (shape.width < 1 || shape.height < 1 || shape.channels < 1 || shape.channels > 4 ||
      (shape.bits != 8 && shape.bits != 16)) {
    Fail(file, "unsupported image shape");
  }
  std::vector<uint16_t> deep;
  std::vector<uint8_t> shallow;
  const void* data = nullptr;
  if (shape.bits == 16) {
    deep = Interleave<uint16_t>(shape, pixel);
    data = deep.data();
  } else {
    shallow = Interleave<uint8_t>(shape, pixel);
    data = shallow.data();
  }
  std::string error;
  if (!minihost::windows::WriteImageFile(
          file.string(),
          {shape.width, shape.height, StoredChannels(shape.channels), shape.bits, data}, &error)) {
    throw std::runtime_error(error);
  }
  return file.string();
}

std::string WriteSolidImage(const fs::path& file, const ImageShape& shape, ChannelValues value) {
  return WriteImage(file, shape, [value](int, int) { return value; });
}

std::string WriteTextLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << '\n';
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

}  // namespace testing_support

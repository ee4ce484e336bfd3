/*
 * Writes the frames as PNG files into a folder named after the process id, then closes the list
 * that names them in order; the destructor removes the folder. The list's path is set last, once
 * the files and the list are written.
 */
#include "soak/soak_footage.h"

#include <OpenImageIO/imageio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "minihost/render/synthetic_footage.h"

namespace soak {
namespace {

namespace fs = std::filesystem;
constexpr int kChannels = 3;

void WriteFrame(const std::string& file, int width, int height, const std::vector<uint8_t>& pixels) {
  auto out = OIIO::ImageOutput::create(file);
  OIIO::ImageSpec spec(width, height, kChannels, OIIO::TypeDesc::UINT8);
  // The tests stop at the first failure, so a null output is not used. Closing counts too, since
  // data may still be written then.
  if (!out || !out->open(file, spec) || !out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) ||
      !out->close()) {
    throw std::runtime_error("cannot write " + file + ": " + OIIO::geterror());
  }
}

}  // namespace

SoakFootage::SoakFootage(int width, int height, int frameCount)
    : folder(fs::temp_directory_path() / ("kestrum-soak-" + std::to_string(getpid()))) {
  fs::create_directories(folder);
  std::ofstream names(folder / "clip.ifl");
  for (int frame = 0; frame < frameCount; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.png", frame);
    WriteFrame((folder / name).string(), width, height,
               minihost::FootageFrame({width, height}, frame, frameCount));
    // Bare names such as f0007.png, without the folder the list shares with them.
    names << name << '\n';
  }
  names.close();
  if (!names) throw std::runtime_error("cannot write " + (folder / "clip.ifl").string());
  list = (folder / "clip.ifl").string();
}

SoakFootage::~SoakFootage() {
  std::error_code error;
  // With the error code a failed removal is ignored instead of thrown from the destructor.
  fs::remove_all(folder, error);
}

}  // namespace soak

/*
 * Writes test-pattern frames to disk and reuses them between calls. StillImage and PatternSequence
 * derive a path in the temporary folder from their arguments and answer it at once if it exists;
 * otherwise they hand over to the writers. Frames pass through WritePatternImage, which throws on
 * failure.
 */
#include "bench/bench_images.h"

#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/temp_folder.h"
#include "bench/test_pattern.h"

namespace bench {
namespace {

// The pixel buffer goes to OpenImageIO as it lies in memory, so this must match the four 16-bit
// channels of a BMM_Color_64.
constexpr int kChannels = 4;

}  // namespace

std::string WritePatternImage(const std::filesystem::path& file, FrameSize size, int frame) {
  std::vector<BMM_Color_64> pixels = PatternFrame(size, frame);
  auto out = OIIO::ImageOutput::create(file.string());
  if (!out) throw std::runtime_error("cannot write " + file.string() + ": " + OIIO::geterror());
  OIIO::ImageSpec spec(size.width, size.height, kChannels, OIIO::TypeDesc::UINT16);
  spec.attribute("compression", "none");
  // Closing is checked too, since data may reach the disk only then.
  if (!out->open(file.string(), spec) ||
      !out->write_image(OIIO::TypeDesc::UINT16, pixels.data()) || !out->close()) {
    throw std::runtime_error("cannot write " + file.string() + ": " + out->geterror());
  }
  return file.string();
}

std::string StillImage(FrameSize size) {
  std::filesystem::path file = ProgramTempFolder() / ("still-" + SizeText(size) + ".tif");
  if (std::filesystem::exists(file)) return file.string();
  return WritePatternImage(file, size, 0);
}

std::string PatternSequence(FrameSize size, int count) {
  std::filesystem::path folder =
      ProgramTempFolder() / ("sequence-" + SizeText(size) + "-" + std::to_string(count));
  std::filesystem::path list = folder / "frame.ifl";
  // The list stands for the whole sequence: the frames themselves are not looked for.
  if (std::filesystem::exists(list)) return list.string();
  std::filesystem::create_directories(folder);
  return WritePatternSequence(folder, "frame", size, count);
}

std::string WritePatternSequence(const std::filesystem::path& folder, const std::string& stem,
                                 FrameSize size, int count) {
  std::filesystem::path list = folder / (stem + ".ifl");
  std::ofstream names(list);
  for (int frame = 0; frame < count; ++frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d.tif", stem.c_str(), frame);
    WritePatternImage(folder / name, size, frame);
    // Names go in without a folder, such as frame0007.tif, so they are relative to the list.
    names << name << "\n";
  }
  if (!names.flush()) throw std::runtime_error("cannot write " + list.string());
  return list.string();
}

}  // namespace bench

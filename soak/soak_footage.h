// The footage a soak run shows: a synthetic interlaced clip written as PNG files with an image
// list beside them, in a temporary folder removed with everything in it when this goes.
#pragma once

#include <filesystem>
#include <string>

namespace soak {

class SoakFootage {
 public:
  // Writes frameCount frames of width × height. Throws std::runtime_error naming the file when
  // one cannot be written.
  SoakFootage(int width, int height, int frameCount);
  ~SoakFootage();
  SoakFootage(const SoakFootage&) = delete;
  SoakFootage& operator=(const SoakFootage&) = delete;

  // The image list naming the frames in order.
  const std::string& List() const { return list; }

 private:
  std::filesystem::path folder;
  std::string list;
};

}  // namespace soak

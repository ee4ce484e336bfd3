/*
 * Turns a frame size into text such as 1920x1080 for file names, and into slash-separated
 * benchmark names.
 */
#include "bench/frame_size.h"

namespace bench {

std::string SizeText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string BenchmarkName(const char* family, FrameSize size, const char* variant) {
  std::string name = std::string(family) + "/" + std::to_string(size.width) + "/" +
                     std::to_string(size.height);
  // A null variant adds nothing, as in BM_Memcpy/1920/1080.
  if (variant != nullptr) name += std::string("/") + variant;
  return name;
}

}  // namespace bench

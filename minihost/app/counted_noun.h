// A count with its noun in the number it takes: "1 frame", "0 frames", "12 frames".
#pragma once

#include <cstdint>
#include <string>

namespace minihost::app {

inline std::string Counted(int64_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace minihost::app

/*
 * Finds the largest cache by reading the size files that Linux keeps for processor 0, and falls
 * back on an assumed size when none gives a usable figure.
 */
#include "bench/cache_size.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {
namespace {

constexpr std::size_t kAssumedCacheBytes = std::size_t{64} << 20;
constexpr const char* kCacheFolder = "/sys/devices/system/cpu/cpu0/cache";

// Parses sizes such as "32K", "16384K" or "1M".
std::size_t ParseCacheSize(const std::string& text) {
  std::size_t used = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(text, &used);
  } catch (...) {
    return 0;
  }
  std::size_t scale = 1;
  // For "32K" the number ends at index 2, where K makes it 32 * 1024 = 32768; without a suffix the
  // number counts as bytes.
  if (used < text.size()) {
    switch (text[used]) {
      case 'K': scale = std::size_t{1} << 10; break;
      case 'M': scale = std::size_t{1} << 20; break;
      case 'G': scale = std::size_t{1} << 30; break;
      default: break;
    }
  }
  return static_cast<std::size_t>(value) * scale;
}

}  // namespace

std::size_t LastLevelCacheBytes() {
  std::size_t largest = 0;
  std::error_code error;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(kCacheFolder, error)) {
    std::ifstream file(entry.path() / "size");
    std::string text;
    if (file >> text) {
      std::size_t size = ParseCacheSize(text);
      if (size > largest) largest = size;
    }
  }
  return largest > 0 ? largest : kAssumedCacheBytes;
}

}  // namespace bench

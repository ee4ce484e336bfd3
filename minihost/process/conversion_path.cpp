/*
 * Tests the build and then the processor for a path, and remembers the better choice for later
 * conversions.
 */
#include "minihost/process/conversion_path.h"

namespace minihost {

bool ConversionPathAvailable(ConversionPath path) {
  if (path == ConversionPath::kBaseline) return true;
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;  // the 32-bit Windows build keeps its baseline
#endif
}

ConversionPath BestConversionPath() {
  // Initialised once, even when several threads ask first together.
  static const ConversionPath best = ConversionPathAvailable(ConversionPath::kAvx2)
                                         ? ConversionPath::kAvx2
                                         : ConversionPath::kBaseline;
  return best;
}

}  // namespace minihost

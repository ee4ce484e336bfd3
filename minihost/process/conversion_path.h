// The instructions that the pixel conversions (8- to 16-bit widening, float to 8 and 16 bits)
// run on: the x86-64-v2 baseline, or AVX2 where the processor has it, chosen when the program
// runs. Every path gives the same values; tests force each one.
#pragma once

namespace minihost {

enum class ConversionPath { kBaseline, kAvx2 };

// Whether this processor (and this build) can take path.
bool ConversionPathAvailable(ConversionPath path);
// The fastest path available, which the conversions take unless told otherwise.
ConversionPath BestConversionPath();

}  // namespace minihost

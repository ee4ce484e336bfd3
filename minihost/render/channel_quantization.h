// Float channels to the integers image files store, shared by every image writer and the
// viewport's display texture.
#pragma once

#include <cstdint>

namespace minihost {

// Channel values as files store them: round(clamp(f, 0, 1) × 255) at 8 bits and
// min(65535, round(clamp(f, 0, 1) × 65536)) at 16 bits, so a value the texture read as c × 2^-16
// comes back as c (and an 8-bit s, read as 257 × s, as s). A value that is not a number is 0.
uint8_t ToEightBit(float f);
uint16_t ToSixteenBit(float f);

}  // namespace minihost

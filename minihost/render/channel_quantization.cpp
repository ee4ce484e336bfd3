#include "minihost/render/channel_quantization.h"

#include <cmath>
#include <cstdint>

namespace minihost {

namespace {

constexpr double kEightBitScale = 255.0;
constexpr double kSixteenBitScale = 65536.0;
constexpr double kSixteenBitMax = 65535.0;

double Clamped(float f) {
  if (!(f > 0.0f)) return 0.0;  // negative, zero or not a number
  return f < 1.0f ? f : 1.0;
}

}  // namespace

uint8_t ToEightBit(float f) {
  return static_cast<uint8_t>(std::round(Clamped(f) * kEightBitScale));
}

uint16_t ToSixteenBit(float f) {
  double scaled = std::round(Clamped(f) * kSixteenBitScale);
  return static_cast<uint16_t>(scaled < kSixteenBitMax ? scaled : kSixteenBitMax);
}

}  // namespace minihost

// How far one picture's RGB values lie from another's: the tests that measure a decode against
// its source or against FFmpeg's decode of the same movie.
#pragma once

#include <cstdint>
#include <vector>

#include "minihost/bmm/pixel_storage.h"

namespace testing_support {

// The storage's red, green and blue values, pixel after pixel, at 8 bits (16-bit values rounded
// to the nearest 8-bit step) or, for bits above 8, at 16.
std::vector<uint16_t> RgbValues(const minihost::bmm::PixelStorage& storage, int bits);

// The root mean square difference of two lists of values, as a share of full (255 for 8-bit
// values); 1 when there is nothing to compare.
double RmsError(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, double full);

}  // namespace testing_support

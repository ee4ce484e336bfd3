// PNG's five row filters, each of which stores a byte less a prediction from the same byte of
// the pixel to its left (a), of the pixel above (b) and of the pixel above and to the left (c),
// outside the image 0: the encoder's choice of a filter for each row, and the decoder's undoing
// of whichever filter a file's row names. Pixels of 1 to 8 bytes (up to four 16-bit channels).
#pragma once

#include <cstddef>

#include "minihost/process/conversion_path.h"

namespace minihost::bmm {

enum class PngRowFilter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kPngRowFilters = 5;

// Writes row (bytes long, pixels of bpp bytes) into out filtered by filter. above is the row
// before, unfiltered, or zeros for the first row.
void FilterPngRow(PngRowFilter filter, const unsigned char* row, const unsigned char* above,
                  size_t bytes, size_t bpp, unsigned char* out);

// The filter under which row leaves the fewest changes from one byte to the next, ties going to
// the lower filter: deflate codes a run of equal bytes as one back reference, and rows of video
// filtered so have fewer, longer runs than by the sum of the bytes' magnitudes (libpng's rule),
// which compressed test footage into 2 to 6 % more bytes.
PngRowFilter ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, size_t bytes,
                                size_t bpp);
// The same counted on the path given, which must be available; every path chooses alike.
PngRowFilter ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, size_t bytes,
                                size_t bpp, ConversionPath path);

// Undoes filter (a file's filter byte) on row in place, above being the row before, already
// unfiltered, or zeros; bytes is a whole number of pixels. Answers false for a filter byte
// that PNG does not have.
bool UnfilterPngRow(unsigned char filter, unsigned char* row, const unsigned char* above,
                    size_t bytes, size_t bpp);

}  // namespace minihost::bmm

// Limits on what the bitmap manager loads. They are checked against an image's declared size
// before any pixel memory is allocated, so a damaged or hostile header cannot make the host
// allocate gigabytes.
#pragma once

#include <cstdint>

namespace minihost::bmm {

// Widest or tallest image loaded; also keeps sizes within BitmapInfo's 16-bit fields.
constexpr int kMaxImageSide = 16384;
// Most pixels in one image: 2^25, enough for an 8K UHD frame (7680 x 4320). At this size the
// 16-bit RGBA pixels take 256 MiB and a summed-area table 512 MiB more.
constexpr int64_t kMaxImagePixels = int64_t{1} << 25;
// Most frames in one sequence (an image list's repeat counts summed, or a movie's frames):
// 2^24, more than six days at 30 frames per second, well inside BitmapInfo's int32 range.
constexpr int64_t kMaxSequenceFrames = int64_t{1} << 24;
// Largest image list read: 16 MiB of text.
constexpr int64_t kMaxImageListBytes = int64_t{1} << 24;

}  // namespace minihost::bmm

// Interlaced footage for field-order tests: a textured pattern and a square that move every
// field, woven into frames with either field first, or recorded whole (progressive), or not
// moving at all, written as numbered images with an image list or as a movie by the ffmpeg
// program with a declared field order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/image_files.h"

namespace testing_support {

enum class ClipWeave {
  kEvenFirst,    // even rows recorded half a frame before the odd rows
  kOddFirst,     // odd rows first
  kProgressive,  // every row of a frame recorded at once
  kStill,        // every frame the same picture
};

struct ClipShape {
  int width = 64;
  int height = 48;
  int frames = 12;
  int bits = 8;  // 8 or 16
};

// The pattern at a time counted in fields, at the given depth (colour channels only).
ChannelValues MovingPattern(double fieldTime, int x, int y, int bits);

// Frame n of a clip with that weave: the moving pattern at the time of each row's field.
ChannelValues ClipPixel(ClipWeave weave, int frame, int x, int y, int bits);

// Writes the frames as PNG files f0000.png, ... into folder (made if missing) and an image list
// clip.ifl naming them; answers the list's path.
std::string WriteInterlacedClip(const std::filesystem::path& folder, const ClipShape& shape,
                                ClipWeave weave);

// Writes the frames as a lossless FFV1 movie (container from the extension) with the ffmpeg
// program; declaredOrder is passed as ffmpeg's -field_order (tt, bb, progressive) unless empty.
std::string WriteInterlacedMovie(const std::filesystem::path& file, const ClipShape& shape,
                                 ClipWeave weave, const std::string& declaredOrder);

// How the ffmpeg program encodes a clip's frames into a movie.
struct MovieEncoding {
  // The codec and its settings, as ffmpeg's arguments.
  std::vector<std::string> codec = {"-c:v", "ffv1", "-pix_fmt", "bgr0"};
  // ffmpeg's setfield filter: "tff", "bff" or "prog" marks the frames so; empty leaves them as
  // read from images (progressive). ffmpeg then tags the stream as its frames say.
  std::string setfield;
  // Passed as -field_order (tt, tb, bt, bb, progressive) unless empty: the tag then says that.
  std::string fieldOrder;
};

// Encodes the images f0000.png, ... of folder (as WriteInterlacedClip writes them) at 25 frames
// a second into file, its container from its extension.
std::string EncodeClipFrames(const std::filesystem::path& folder, const std::filesystem::path& file,
                             const MovieEncoding& encoding);

}  // namespace testing_support

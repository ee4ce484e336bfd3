// Whether minihost's and FFmpeg's outputs of one workflow hold the same pixels: PNG frames are
// decoded by OpenImageIO, movies first by FFmpeg into 16-bit PNG frames. Every sample is read as
// 16 bits, so that a difference of one 8-bit step shows as 257.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

struct PixelCheck {
  bool same = false;
  std::string detail;  // how the outputs differ, or why they could not be compared
};

struct NumberedFrames {
  std::filesystem::path folder;  // holding f%03d.png
  int first = 0;                 // the number of the first frame
};

PixelCheck ComparePngFrames(const NumberedFrames& ours, const NumberedFrames& theirs,
                            int frames);

// Decodes both movies with ffmpeg into folders under work and compares their frames.
PixelCheck CompareMovies(const std::string& ffmpeg, const std::filesystem::path& ours,
                         const std::filesystem::path& theirs, int frames,
                         const std::filesystem::path& work, const std::string& logFile);

}  // namespace bench

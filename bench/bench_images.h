// Image files that the module and the host load in the benchmarks: frames of the test pattern as
// 16-bit RGBA TIFF files without compression (so the pixels come back exactly and a load costs
// little), and image lists over them.
#pragma once

#include <filesystem>
#include <string>

#include "bench/frame_size.h"

namespace bench {

// Writes frame `frame` of the pattern; throws std::runtime_error when it cannot.
std::string WritePatternImage(const std::filesystem::path& file, FrameSize size, int frame);

// Frame 0 of the pattern at that size in the program's temporary folder, written on first use.
std::string StillImage(FrameSize size);

// Writes frames 0 .. count - 1 of the pattern as stem0000.tif, ... in folder and an image list
// naming them in order; answers the list's path.
std::string WritePatternSequence(const std::filesystem::path& folder, const std::string& stem,
                                 FrameSize size, int count);

// A sequence of count frames at that size in the program's temporary folder, written on first
// use; answers its image list.
std::string PatternSequence(FrameSize size, int count);

}  // namespace bench

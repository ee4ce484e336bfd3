// The frame rate footage declares: a movie's video stream's rate, as FFmpeg's tools report it
// (25, 30000/1001). Still images, image lists and numbered sequences declare none.
#pragma once

#include <filesystem>
#include <optional>

#include "minihost/core/frame_rate.h"

namespace minihost::bmm {

// The rate of file's footage; nothing when it declares none or cannot be opened.
std::optional<FrameRate> FootageFrameRate(const std::filesystem::path& file);

}  // namespace minihost::bmm

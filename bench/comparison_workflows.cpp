#include "bench/comparison_workflows.h"

namespace bench {
namespace {

// Every render maps the footage as it is: no filtering, first field on the even rows, as the
// footage was made.
const std::vector<std::string> kFieldRender = {"--fields", "even", "--filter", "none"};

std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

// The movie reader converts an interlaced 4:2:0 frame field by field, each field's chroma at its
// own rows, with BT.709's matrix for untagged high definition. FFmpeg's scale filter is told the
// same (interlaced, the matrix), yet its conversion to RGB rounds otherwise: flat colours differ
// by about one 8-bit step, edges by more.
constexpr const char* kFrameChroma =
    "FFmpeg's scale converts 4:2:0 to RGB otherwise than minihost's movie reader";
const std::string kMovieChain =
    std::string(kFieldChain) + ",scale=interl=1:in_color_matrix=bt709";

}  // namespace

const std::vector<Workflow>& AllWorkflows() {
  static const std::vector<Workflow> workflows = {
      {"png8", "1080i PNG -> 8-bit PNG", FootageKind::kHdPng, 60, OutputKind::kPngFrames, "",
       With(kFieldRender, {"--depth", "8"}), kFieldChain, {"-pix_fmt", "rgba"}, 3, ""},
      {"null", "1080i PNG -> null", FootageKind::kHdPng, 60, OutputKind::kNothing, "",
       With(kFieldRender, {"--depth", "8"}), kFieldChain, {"-pix_fmt", "rgba", "-f", "null"}, 3,
       ""},
      {"h264-ffv1", "1080i H.264 -> FFV1 .mkv", FootageKind::kHdH264, 50, OutputKind::kMovie,
       ".mkv", With(kFieldRender, {"--depth", "16", "--codec", "ffv1"}), kMovieChain,
       {"-pix_fmt", "rgb48le", "-c:v", "ffv1"}, 2, kFrameChroma},
      {"uhd16", "2160i 16-bit PNG -> 16-bit PNG", FootageKind::kUhdPng16, 20,
       OutputKind::kPngFrames, "", With(kFieldRender, {"--depth", "16"}), kFieldChain,
       {"-pix_fmt", "rgba64be"}, 2, ""},
      {"sd", "486i PNG -> 8-bit PNG", FootageKind::kSdPng, 150, OutputKind::kPngFrames, "",
       With(kFieldRender, {"--depth", "8"}), kFieldChain, {"-pix_fmt", "rgba"}, 5, ""},
      {"mpeg2-png16", "1080i MPEG-2 .ts -> 16-bit PNG", FootageKind::kHdMpeg2, 50,
       OutputKind::kPngFrames, "", With(kFieldRender, {"--depth", "16"}), kMovieChain,
       {"-pix_fmt", "rgba64be"}, 2, kFrameChroma},
  };
  return workflows;
}

}  // namespace bench

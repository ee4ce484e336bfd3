#include "minihost/app/render_output.h"

#include "minihost/core/atomic_output.h"
#include "minihost/render/channel_quantization.h"

#include <vector>

namespace minihost::app {

bool IsMovieOutput(const std::string& out) {
  return IsMovieOutputName(out) && out.find('%') == std::string::npos;
}

bool IsNullOutput(const std::string& out) { return out == "null"; }

namespace {

// What null output does with a frame: converts it at the asked depth and keeps nothing.
void ConvertOnly(const FrameImage& image, OutputDepth depth) {
  constexpr int kRgba = 4;
  const size_t width = static_cast<size_t>(image.Width());
  std::vector<uint8_t> eight(depth == OutputDepth::k8 ? width * kRgba : 0);
  std::vector<uint16_t> sixteen(depth == OutputDepth::k16 ? width * kRgba : 0);
  for (int y = 0; y < image.Height(); ++y) {
    if (depth == OutputDepth::k8)
      ConvertToEightBit(image.Row(y), width, kRgba, eight.data());
    else
      ConvertToSixteenBit(image.Row(y), width, kRgba, sixteen.data());
  }
}

}  // namespace

bool RenderOutput::Open(const RenderOutputSettings& settings, std::string* error) {
  out = settings.out;
  depth = settings.depth;
  if (IsNullOutput(out)) {
    null = true;
    if (!settings.codec.empty()) {
      *error = "--codec applies to movie output (.mkv, .mov, .avi, .mp4 without a %)";
      return false;
    }
    return true;
  }
  if (!IsMovieOutput(out)) {
    pattern = FramePattern::Parse(out, error);
    if (!pattern) return false;
    if (!settings.codec.empty()) {
      *error = "--codec applies to movie output (.mkv, .mov, .avi, .mp4 without a %)";
      return false;
    }
    return true;
  }
  MovieOutputSettings movieSettings = settings.movie;
  movieSettings.codec = settings.codec;
  movieSettings.depth = settings.depth;
  movie = std::make_unique<MovieWriter>();
  return movie->Open(out, movieSettings, error);
}

std::string RenderOutput::Notice() const { return movie ? movie->Notice() : std::string(); }

bool RenderOutput::Write(int64_t frame, const FrameImage& image, std::string* error) const {
  if (null) {
    ConvertOnly(image, depth);
    return true;
  }
  if (movie) return movie->WriteFrame(image, error);
  const std::string file = pattern->Name(frame);
  return MakeParentFolders(file, error) && WriteFrameImage(file, image, depth, error);
}

bool RenderOutput::Finish(std::string* error) { return !movie || movie->Finish(error); }

std::string RenderOutput::Describe() const {
  if (null) return out;
  return movie ? out + " (" + movie->CodecName() + ")" : pattern->Text();
}

}  // namespace minihost::app

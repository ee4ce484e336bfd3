#include "minihost/app/render_output.h"

#include "minihost/core/atomic_output.h"

namespace minihost::app {

bool IsMovieOutput(const std::string& out) {
  return IsMovieOutputName(out) && out.find('%') == std::string::npos;
}

bool RenderOutput::Open(const RenderOutputSettings& settings, std::string* error) {
  out = settings.out;
  depth = settings.depth;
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

bool RenderOutput::Write(int64_t frame, const FrameImage& image, std::string* error) {
  if (movie) return movie->WriteFrame(image, error);
  const std::string file = pattern->Name(frame);
  return MakeParentFolders(file, error) && WriteFrameImage(file, image, depth, error);
}

bool RenderOutput::Finish(std::string* error) { return !movie || movie->Finish(error); }

std::string RenderOutput::Describe() const {
  return movie ? out + " (" + movie->CodecName() + ")" : pattern->Text();
}

}  // namespace minihost::app

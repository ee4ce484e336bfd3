/*
 * Sends converted frames to one of three destinations, which Open chooses from the output's name:
 * nowhere, one file per frame, or a movie. Open also settles the layout that pixels must have when
 * they reach Write, so it has to succeed first. The null flag and the movie pointer record the
 * choice; Write and Describe test them before falling back to the pattern.
 */
#include "minihost/app/render_output.h"

#include "minihost/core/atomic_output.h"

namespace minihost::app {

bool IsMovieOutput(const std::string& out) {
  // A '%' outweighs the extension: shot.mov is one movie, while shot%04d.mov is handled as a
  // pattern of image files.
  return IsMovieOutputName(out) && out.find('%') == std::string::npos;
}

bool IsNullOutput(const std::string& out) { return out == "null"; }

bool RenderOutput::Open(const RenderOutputSettings& settings, std::string* error) {
  out = settings.out;
  depth = settings.depth;
  if (IsNullOutput(out)) {
    null = true;
    layout = {SampleOf(depth), 4};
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
    return ImageFileLayout(pattern->Text(), depth, &layout, error);
  }
  // The codec and depth inside settings.movie are overwritten by the outer ones, so setting them
  // there has no effect.
  MovieOutputSettings movieSettings = settings.movie;
  movieSettings.codec = settings.codec;
  movieSettings.depth = settings.depth;
  movie = std::make_unique<MovieWriter>();
  if (!movie->Open(out, movieSettings, error)) return false;
  layout = movie->Layout();
  return true;
}

std::string RenderOutput::Notice() const { return movie ? movie->Notice() : std::string(); }

bool RenderOutput::Write(int64_t frame, const OutputPixels& pixels, std::string* error) const {
  // Null output converted the frame as the others do, and keeps nothing.
  if (null) return true;
  if (movie) return movie->WriteFrame(pixels, error);
  const std::string file = pattern->Name(frame);
  // When the folders cannot be made, the write is skipped and *error keeps that reason.
  return MakeParentFolders(file, error) && WriteImagePixels(file, pixels, depth, error);
}

bool RenderOutput::Finish(std::string* error) { return !movie || movie->Finish(error); }

std::string RenderOutput::Describe() const {
  if (null) return out;
  return movie ? out + " (" + movie->CodecName() + ")" : pattern->Text();
}

}  // namespace minihost::app

/*
 * Sends converted frames to one of three places, chosen from the output's name: nowhere, a movie,
 * or numbered image files. Open makes the choice and settles the pixel layout, which the caller
 * needs before converting frames. Write, Finish and Describe then branch on null and movie, and
 * what remains is the pattern, so Write and Describe rely on an Open that succeeded.
 */
#include "minihost/render/render_output.h"

#include "minihost/process/atomic_output.h"

namespace minihost {

// A % wins over the ending: "a.mov" is one movie, while "a%04d.mov" is handled as a pattern of
// image files.
bool IsMovieOutput(const std::string& out) {
  return IsMovieOutputName(out) && out.find('%') == std::string::npos;
}

bool IsNullOutput(const std::string& out) { return out == "null"; }

namespace {

// The options only a movie takes, when any was given with another output.
bool RefuseMovieOptions(const RenderOutputSettings& settings, std::string* error) {
  // The first option found, in this order, is the one the message names, even when several were
  // given.
  const char* given = !settings.codec.empty()              ? "--codec"
                      : !settings.codecOptions.empty()     ? "--codec-option"
                      : !settings.pixelFormat.empty()      ? "--pix-fmt"
                                                           : nullptr;
  if (given == nullptr) return true;
  *error = std::string(given) + " applies to movie output (" + MovieContainerList() +
           " without a %)";
  return false;
}

}  // namespace

std::optional<FramePattern> ParseOutputPattern(const std::string& out, std::string* error) {
  std::optional<FramePattern> pattern = FramePattern::Parse(out, error);
  // The hint is added only for a name without a %; a malformed conversion keeps the parser's
  // reason alone.
  if (!pattern && out.find('%') == std::string::npos) {
    *error += "; one movie is written to a name ending " + MovieContainerList();
  }
  return pattern;
}

bool RenderOutput::Open(const RenderOutputSettings& settings, std::string* error) {
  out = settings.out;
  depth = settings.depth;
  if (IsNullOutput(out)) {
    null = true;
    layout = {SampleOf(depth), 4};
    return RefuseMovieOptions(settings, error);
  }
  if (!IsMovieOutput(out)) {
    pattern = ParseOutputPattern(out, error);
    if (!pattern) return false;
    if (!RefuseMovieOptions(settings, error)) return false;
    // The file name's pattern and the depth together decide the layout, so the name has to be
    // parsed first.
    return ImageFileLayout(pattern->Text(), depth, &layout, error);
  }
  // A copy, in which the codec, its options, the pixel format and the depth from settings replace
  // whatever settings.movie held for them.
  MovieOutputSettings movieSettings = settings.movie;
  movieSettings.codec = settings.codec;
  movieSettings.codecOptions = settings.codecOptions;
  movieSettings.pixelFormat = settings.pixelFormat;
  movieSettings.depth = settings.depth;
  movie = std::make_unique<MovieWriter>();
  if (!movie->Open(out, movieSettings, error)) return false;
  // Asked for only after the movie has opened, since the layout comes from the writer and not from
  // the settings.
  layout = movie->Layout();
  return true;
}

std::string RenderOutput::Notice() const { return movie ? movie->Notice() : std::string(); }

bool RenderOutput::Write(int64_t frame, const OutputPixels& pixels, std::string* error) const {
  // Null output converted the frame as the others do, and keeps nothing.
  if (null) return true;
  // The frame number is not passed on, so a movie's frames follow the order of the calls.
  if (movie) return movie->WriteFrame(pixels, error);
  const std::string file = pattern->Name(frame);
  // When the folders cannot be made, the write is not tried and error keeps that reason.
  return MakeParentFolders(file, error) && WriteImagePixels(file, pixels, depth, error);
}

bool RenderOutput::Finish(std::string* error) { return !movie || movie->Finish(error); }

std::string RenderOutput::Describe() const {
  if (null) return out;
  return movie ? out + " (" + movie->CodecName() + ")" : pattern->Text();
}

}  // namespace minihost

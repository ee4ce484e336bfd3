// Where the render command's frames go: one image file per frame named by a pattern, or one
// movie when the output names a movie (.mkv, .mov, .avi, .mp4, .ts, ...) without a frame-number
// conversion, or nowhere ("null": every frame is converted as for an 8- or 16-bit file and
// dropped, which measures the render without the encoder and the disk).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minihost/render/frame_image.h"
#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/movie_writer.h"
#include "minihost/render/output_pixels.h"

namespace minihost {

// Whether out names one movie rather than a pattern of image files.
bool IsMovieOutput(const std::string& out);
// The image files' pattern of out; a name with no conversion that names no movie is refused
// with the movie containers named too.
std::optional<FramePattern> ParseOutputPattern(const std::string& out, std::string* error);
// Whether out is "null", no output at all.
bool IsNullOutput(const std::string& out);

struct RenderOutputSettings {
  std::string out;    // the pattern or the movie's name
  std::string codec;  // the movie's encoder; empty for the container's default
  std::vector<CodecOption> codecOptions;  // the encoder's options, in order
  std::string pixelFormat;                // the encoder's pixel format; empty: chosen
  OutputDepth depth = OutputDepth::k16;
  MovieOutputSettings movie;  // size, frame rate and fields of a movie
};

class RenderOutput {
 public:
  // Checks the output's name (a pattern must hold one conversion; --codec, --codec-option and
  // --pix-fmt need a movie) and opens a movie. Answers false with *error.
  bool Open(const RenderOutputSettings& settings, std::string* error);
  // A line for the user about the output (a field order the movie cannot declare), or "".
  std::string Notice() const;
  // The pixels Write takes: what the image files or the movie store, or for null output RGBA
  // at the asked depth.
  PixelLayout Layout() const { return layout; }
  // Writes one frame, converted to Layout(). Frames of image files may be written from several
  // threads at once, in any order; a movie takes its frames one at a time, in order.
  bool Write(int64_t frame, const OutputPixels& pixels, std::string* error) const;
  bool IsMovie() const { return movie != nullptr; }
  // Puts a movie in place; image files are in place already.
  bool Finish(std::string* error);
  // What the summary line names: the pattern, or the movie and its encoder.
  std::string Describe() const;

 private:
  std::string out;
  OutputDepth depth = OutputDepth::k16;
  PixelLayout layout;
  std::optional<FramePattern> pattern;
  bool null = false;
  std::unique_ptr<MovieWriter> movie;
};

}  // namespace minihost

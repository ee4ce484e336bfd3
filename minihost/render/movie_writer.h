// Writes the rendered frames as one movie through libavformat and libavcodec: lossless FFV1
// where the container takes it (.mkv, .mov, .avi), H.264 in .mp4, or any video encoder of
// FFmpeg's by name. The stream runs at the render's frame rate and declares the render's field
// order where the container has a place for it; encoders that code fields apart do so. Frames
// that the encoder takes as 4:2:0 are subsampled field by field when the render has fields,
// each field's chroma from its own rows. The movie is written under a temporary name in its
// folder and renamed into place when complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "minihost/core/frame_rate.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/output_pixels.h"
#include "minihost/render/render_settings.h"

namespace minihost {

// Whether path names a movie the render writes whole: .mkv, .mov, .avi or .mp4, in any case.
bool IsMovieOutputName(const std::string& path);

struct MovieOutputSettings {
  int width = 0;
  int height = 0;
  int ticksPerFrame = 160;
  // The rate the movie declares; when not set (num 0), 4800 ticks per second over
  // ticksPerFrame.
  FrameRate frameRate;
  RenderFields fields = RenderFields::kEven;
  std::string codec;  // an FFmpeg encoder's name; empty for the container's default
  OutputDepth depth = OutputDepth::k16;
};

class MovieWriter {
 public:
  MovieWriter();
  ~MovieWriter();
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  // Creates the movie's encoder and container. Answers false with *error naming the file, or
  // the codec that cannot be used.
  bool Open(const std::string& path, const MovieOutputSettings& settings, std::string* error);
  // One line for the user when the container cannot declare the render's field order, else "".
  const std::string& Notice() const;
  // The encoder's name, as FFmpeg calls it.
  std::string CodecName() const;
  // The pixels the encoder is handed: red, green and blue at the settings' depth.
  PixelLayout Layout() const;
  // Encodes the next frame, converted to Layout(); the pixels have the settings' size.
  bool WriteFrame(const OutputPixels& pixels, std::string* error);
  // Encodes what the encoder still holds, ends the container and puts the movie in place.
  bool Finish(std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace minihost

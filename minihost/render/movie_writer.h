// Writes the rendered frames as one movie through libavformat and libavcodec: lossless FFV1
// where the container takes it (.mkv, .mov, .avi), H.264 in .mp4, MPEG-2 in .ts, .m2ts, .mpg
// and .mxf, VP9 in .webm, or any video encoder of FFmpeg's by name, with its options and pixel
// format as asked. The stream runs at the render's frame rate and declares the render's field
// order where the container has a place for it; encoders that code fields apart do so. Frames
// that the encoder takes as 4:2:0 are subsampled field by field when the render has fields,
// each field's chroma from its own rows, whatever the height. Every movie is tagged with the
// matrix its colours were converted with, their range and primaries. The movie is written
// through the descriptor of a temporary file in its folder, renamed into place when complete;
// the muxer writes no date or random identifier, so the same frames make the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minihost/core/frame_rate.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/movie_containers.h"
#include "minihost/render/output_pixels.h"
#include "minihost/render/render_settings.h"

namespace minihost {

// One option of the encoder's, by the name FFmpeg's option system gives it: crf=18.
struct CodecOption {
  std::string key;
  std::string value;
};

struct MovieOutputSettings {
  int width = 0;
  int height = 0;
  int ticksPerFrame = 160;
  // The rate the movie declares; when not set (num 0), 4800 ticks per second over
  // ticksPerFrame.
  FrameRate frameRate;
  RenderFields fields = RenderFields::kEven;
  std::string codec;  // an FFmpeg encoder's name; empty for the container's default
  std::vector<CodecOption> codecOptions;  // set in order, after the writer's own choices
  std::string pixelFormat;  // the encoder's pixel format by FFmpeg's name; empty: chosen
  OutputDepth depth = OutputDepth::k16;
  // Threads that convert the frames and that the encoder may use. FFV1 writes the same bytes
  // for any count; encoders that cut their frames by their threads do not.
  int threads = 1;
};

class MovieWriter {
 public:
  MovieWriter();
  ~MovieWriter();
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  // Creates the movie's encoder and container. Answers false with *error naming the file, or
  // the codec, option, pixel format or setting that the encoder or container refused.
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

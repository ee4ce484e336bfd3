// A movie open for reading through libavformat and libavcodec, the frame reader of movies.
// Frames are counted exactly: from an index of the stream's packets, or, where their timestamps
// cannot tell the frames apart, by decoding the whole stream once. Going to frame n gives the
// pixels that decoding from the start gives, whatever the order of the requests: the reader
// starts the decoder at a key frame before n (one further back where frames may refer across
// key frames) and decodes up to n. The decoder stays where it is between reads, so that reading
// the next frame, or one a little ahead, only decodes onward.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/movie_frame_converter.h"
#include "minihost/bmm/movie_index.h"
#include "minihost/bmm/movie_stream.h"

namespace minihost::bmm {

class MovieFile final : public FrameReader {
 public:
  ~MovieFile() override;

  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<MovieFile>* opened);

  const ImageHeader& Header() const override { return header; }
  const std::filesystem::path& Path() const override { return path; }
  BmmError ReadFrame(int64_t frame, PixelStorage* storage) override;
  // A frame is converted field by field (movie_frame_converter.h) when its own flags say
  // interlaced; where they say progressive or nothing, when the pixels show interlacing (this
  // scan) or, for codecs whose frames carry no such flags, when the stream declares an order.
  void SetPixelScan(PixelScan scan) override { pixelScan = scan; }

  // How many reads started the decoder afresh (a seek, or back to the start) rather than
  // decoding onward from where it stood.
  int64_t Seeks() const { return seeks; }

 private:
  explicit MovieFile(std::filesystem::path file);
  BmmError Failure(BitmapStatus status, const std::string& reason) const;
  BmmError FrameFailure(int64_t frame, const std::string& reason) const;

  BmmError CountByDecoding();
  // Takes the field order from frame 0 where it can tell more than the stream (CombinedFieldOrder).
  BmmError DeclareFromFirstFrame();
  BmmError Restart();
  BmmError SeekBefore(int64_t frame);
  // Decodes onward to the frame that has timestamp wanted (or, counting frames, the frame with
  // that number), leaving it in `decoded`.
  BmmError DecodeTo(int64_t frame, int64_t wanted);
  // Compares the frames found with those the container declares (framesHeld, framesDeclared).
  void CountMissingFrames();
  // The next frame out of the decoder, fed with packets as it asks. Answers AVERROR_EOF at the
  // end of the stream.
  int NextFrame();
  bool IsInterlaced(const AVFrame& frame) const;

  std::filesystem::path path;
  ImageHeader header;
  MovieStream movie;
  MovieIndex index;
  FramePtr decoded;
  PacketPtr packet;
  MovieFrameConverter converter;
  bool codecSignalsInterlacing = false;
  PixelScan pixelScan = PixelScan::kUnknown;
  bool draining = false;        // the end of the stream was sent to the decoder
  bool lastValid = false;       // `decoded` holds the last frame out of the decoder
  int64_t lastTime = 0;         // that frame's timestamp (its number when counting frames)
  int64_t framesOut = 0;        // frames out of the decoder since it started at the beginning
  bool fromStart = false;       // the decoder started at the beginning: framesOut counts
  int64_t fedPosition = -1;     // position in the index of the last packet fed, -1 unknown
  int64_t seeks = 0;
  // Frames the file holds; fewer than header.frameCount when the movie declares more (cut
  // short or damaged): those past it are missing, and reading one fails.
  int64_t framesHeld = 0;
  int64_t framesDeclared = 0;
};

}  // namespace minihost::bmm

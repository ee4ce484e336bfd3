// The frames a bitmap can show: a still image (one frame), a movie (one frame per subimage) or
// an image list (each listed image for its repeat count; a listed movie shows its first frame).
// Frames run from 0 to FrameCount() - 1 and all take the first frame's size: a frame of another
// size is resized to it when read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

class FrameSequence {
 public:
  // Opens what file names and reads its first frame's header. An image list must be valid
  // (image_list.h) and every image it names must exist.
  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<FrameSequence>* opened);

  int Width() const { return width; }
  int Height() const { return height; }
  bool HasAlpha() const { return hasAlpha; }
  int32_t FrameCount() const { return frameCount; }
  // The file the sequence was opened from: the image, the movie or the list.
  const std::filesystem::path& Path() const { return path; }
  // Whether any of its frames comes from a movie, which is best read in order on one thread.
  bool HoldsMovie() const {
    return std::any_of(runs.begin(), runs.end(), [](const Run& run) { return run.movie; });
  }

  // Reads frame into storage, which must have the sequence's size. Each read checks the
  // frame's file first, so a file that has gone or changed since the load is noticed; a frame
  // decoded before comes from the decoded-frame cache while its file is unchanged. A movie stays
  // open between reads so that stepping through it decodes each frame once. While decoding
  // ahead is on (decode_ahead.h), each read of an image list queues the frames after it.
  BmmError ReadFrame(int32_t frame, PixelStorage* storage);
  // Whether the frames it decodes are kept in the decoded-frame cache (by default they are).
  // A reader of frames sampled from a clip, which nothing shows again soon, keeps none: they
  // would only push out frames that are shown.
  void KeepDecodedFrames(bool keep) { keepDecoded = keep; }
  bool KeepsDecodedFrames() const { return keepDecoded; }

 private:
  // Frames [first, first + count) show one file: its subimage frame - first for a movie,
  // otherwise its only image.
  struct Run {
    std::filesystem::path file;
    int64_t first = 0;
    int64_t count = 1;
    bool movie = false;
  };

  BmmError OpenList(const std::filesystem::path& file);
  void TakeHeader(const FrameReader& first);
  const Run& RunOf(int32_t frame) const;
  BmmError Decode(const Run& run, int64_t subimage, PixelStorage* storage);
  // Queues the still images of the frames after `frame` for decoding ahead.
  void QueueFramesAfter(int32_t frame);

  std::filesystem::path path;
  std::vector<Run> runs;
  std::unique_ptr<FrameReader> openMovie;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  int32_t frameCount = 0;
  bool keepDecoded = true;
};

}  // namespace minihost::bmm

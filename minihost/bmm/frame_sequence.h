// The frames a bitmap can show: a still image (one frame), a movie (one frame per subimage), an
// image list (each listed image for its repeat count; a listed movie shows its first frame) or
// a numbered pattern such as "f%04d.png" (each file it names for one frame, in number order).
// Frames run from 0 to FrameCount() - 1 and all take the first frame's size: a frame of another
// size is resized to it when read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/footage_probe.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_list.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/bmm/pulldown_sequence.h"

namespace minihost::bmm {

class DecodeAhead;
struct FrameDecoding;

class FrameSequence {
 public:
  // Opens what file names, with its first frame's header from the footage's probe
  // (footage_probe.h), whose failures it answers. An image list must be valid (image_list.h), a
  // pattern's numbers must have no gap (numbered_sequence.h), and every image either names must
  // exist.
  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<FrameSequence>* opened);

  int Width() const { return width; }
  int Height() const { return height; }
  bool HasAlpha() const { return hasAlpha; }
  // The frames it shows: the film frames while it shows them, else its video frames.
  int32_t FrameCount() const {
    return filmFrames.empty() ? frameCount : static_cast<int32_t>(filmFrames.size());
  }
  int32_t VideoFrameCount() const { return frameCount; }
  // The file the sequence was opened from: the image, the movie or the list.
  const std::filesystem::path& Path() const { return path; }
  // Whether any of its frames comes from a movie, which is best read in order on one thread.
  bool HoldsMovie() const { return movie; }

  // Reads frame into storage, which must have the sequence's size. Each read checks the
  // frame's file first, so a file that has gone or changed since the load is noticed; a frame
  // decoded before comes from the decoded-frame cache while its file is unchanged. A movie stays
  // open between reads so that stepping through it decodes each frame once. While decoding
  // ahead is lent (frame_decoding.h), each read of an image list queues the frames after it.
  BmmError ReadFrame(int32_t frame, PixelStorage* storage);
  // Shows the film frames of telecined footage in place of its video frames: frame n becomes
  // film frame n, woven from its two fields (pulldown_sequence.h). Every field must lie within
  // the video frames; an empty list shows the video frames again. evenFirst: the even rows are
  // each video frame's first field.
  void ShowFilmFrames(std::vector<FilmFrame> frames, bool evenFirst);
  bool ShowsFilmFrames() const { return !filmFrames.empty(); }
  // Whether the frames it decodes are kept in the decoded-frame cache (by default they are).
  // A reader of frames sampled from a clip, which nothing shows again soon, keeps none: they
  // would only push out frames that are shown.
  void KeepDecodedFrames(bool keep) { keepDecoded = keep; }
  // Whether the decoded-frame cache holds frame for its file as the file is now.
  bool HoldsDecoded(int32_t frame) const;
  // Hands the pixels of frame, which the last read put into storage, over to the decoded-frame
  // cache without a copy, as a frame nothing has shown yet (decoded ahead of a render), keyed
  // by its file as that read found it; storage is left empty. A reader whose frames are to be
  // shown after it (a study before a render) keeps them so. Does nothing unless frame was the
  // last one read, or when it is a film frame.
  void KeepReadFrame(int32_t frame, PixelStorage* storage);
  // Makes frame the most recently used of the frames the cache holds, without reading it.
  void MarkDecodedRecent(int32_t frame) const;
  bool KeepsDecodedFrames() const { return keepDecoded; }
  // What the footage's pixels show of its scan, for the movie frames read from now on
  // (FrameReader::SetPixelScan).
  void SetPixelScan(PixelScan scan);

 private:
  // The file that shows frame: its entry's frames run from entry.first for entry.repeat.
  const ImageListEntry& EntryOf(int32_t frame) const;
  BmmError ReadVideoFrame(int32_t frame, PixelStorage* storage);
  BmmError ReadFilmFrame(const FilmFrame& film, PixelStorage* storage);
  std::unique_ptr<FrameReader> TakeProbedReaderFor(const std::filesystem::path& file,
                                                   const FileStamp& stamp) const;
  // stamp: the entry's file's, as the read found it.
  BmmError Decode(const ImageListEntry& entry, int64_t subimage, const FileStamp& stamp,
                  PixelStorage* storage);
  // The cache's key of a video frame.
  FrameKey KeyOf(int32_t frame) const;
  // Whether a read during a render takes the frame over from the decoded-frame cache instead of
  // copying it, and keeps no copy of a frame it decodes itself: the video frames of a still
  // sequence decoded ahead, or of a movie, more than the cache holds, so that a render in order
  // would find no frame it showed still kept when it came to show it again.
  bool ShowsFramesOnce(const FrameDecoding& lent) const;
  // Queues the still images of the frames after `frame` for ahead's decoders (none: nothing).
  void QueueFramesAfter(int32_t frame, DecodeAhead* ahead);

  std::filesystem::path path;
  // The files, shared with every other reader of the same list: a long list is held once.
  std::shared_ptr<const ImageList> files;
  bool movie = false;  // a movie opened as itself, one frame per subimage
  std::unique_ptr<FrameReader> openMovie;
  // The footage's probe, whose reader the first decode of its first file may take.
  std::shared_ptr<const FootageProbe> probe;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  int32_t frameCount = 0;  // video frames
  std::vector<FilmFrame> filmFrames;
  bool filmEvenFirst = true;
  // The frame of a film frame's second or repeated field, where it is not the first's.
  std::unique_ptr<PixelStorage> otherField;
  bool keepDecoded = true;
  // The video frame the last read asked for, and its key and file as that read found them.
  struct LastRead {
    int32_t frame = -1;
    FrameKey key;
    FileStamp stamp;
  } lastRead;
  PixelScan pixelScan = PixelScan::kUnknown;
};

}  // namespace minihost::bmm

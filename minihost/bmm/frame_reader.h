// What the bitmap manager reads frames through: one file open for reading, a still image (one
// frame) or a movie (its frames from 0). Images and movies each have their own reader behind
// this interface; OpenFrameReader picks the one for a file. Frames are read as 16-bit RGBA
// (8-bit s becomes 257 × s, alpha 65535 where the file has none), resized when the file's frame
// differs in size from the storage it is read into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/movie_facts.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/core/frame_rate.h"

namespace minihost::bmm {

// The field order a movie's stream declares.
enum class DeclaredFieldOrder { kUnknown, kProgressive, kEven, kOdd };

// What a study of footage's pixels shows of its scan: interlaced (two fields woven into each
// frame, recorded apart in time), progressive, or nothing known. A movie reader follows it
// where a frame's own flags, and the stream, say progressive or nothing (movie_file.h).
enum class PixelScan { kUnknown, kProgressive, kInterlaced };

struct ImageHeader {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  bool movie = false;
  int64_t frameCount = 1;  // 1 for a still image
  // Even: the even rows (the top field) were recorded first. Still images say unknown.
  DeclaredFieldOrder fieldOrder = DeclaredFieldOrder::kUnknown;
  // What the file stores: its channels and the bits of each (10 for 10-bit DPX, though read as
  // 16); 0 where the reader cannot tell.
  int channels = 0;
  int bitsPerChannel = 0;
  // What a movie's stream declares, read with its header (no pixel decoded): its frame rate as
  // FFmpeg's tools take it (footage_rate.h), and its codec facts (movie_facts.h). None for still
  // images, and for a movie that declares no rate.
  std::optional<FrameRate> frameRate;
  std::optional<MovieFacts> stream;
};

class FrameReader {
 public:
  virtual ~FrameReader() = default;
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  virtual const ImageHeader& Header() const = 0;
  virtual const std::filesystem::path& Path() const = 0;

  // Reads frame (0 for a still image) into storage, resized to the storage's size when its own
  // size differs. On failure the storage may hold part of the frame.
  virtual BmmError ReadFrame(int64_t frame, PixelStorage* storage) = 0;
  // Whether a ReadFrame that succeeds into a storage of width x height writes every one of its
  // pixels, so that the storage needs no zeroes before it (PixelStorage::Unfilled). Readers
  // that cannot promise it answer false.
  virtual bool WritesEveryPixel(int /*width*/, int /*height*/) const { return false; }

  // What the footage's pixels show of its scan; frames read afterwards follow it. Readers whose
  // frames do not depend on it (still images) keep to their own.
  virtual void SetPixelScan(PixelScan) {}

 protected:
  FrameReader() = default;
};

// Whether file names a movie by its extension (.mov, .mp4, .avi, .mkv, .mxf, .mpg, .ts, .m2ts,
// .dv and the other common containers), whatever its letter case.
bool IsMovieName(const std::filesystem::path& file);

// Opens file with the reader for its kind and reads its header; refuses, before any pixel is
// read, a file that is missing, unreadable, empty, of a format that cannot be read, or whose
// declared size or frame count exceeds the limits of image_limits.h.
BmmError OpenFrameReader(const std::filesystem::path& file, std::unique_ptr<FrameReader>* opened);

}  // namespace minihost::bmm

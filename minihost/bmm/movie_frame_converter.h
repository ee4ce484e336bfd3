// Converts a movie's decoded frames to the bitmap manager's 16-bit RGBA with libswscale,
// following the frame's colour tags: its matrix (BT.601 below 720 lines, BT.709 from 720 lines
// up when untagged) and its range (limited when untagged). Sources of more than 8 bits are
// converted straight to 16-bit RGBA, so 10- and 12-bit samples never pass through 8 bits;
// 8-bit sources are converted to 8-bit RGB, as FFmpeg's own tools convert them, and widened
// exactly (s becomes 257 × s).
//
// An interlaced frame whose chroma has fewer rows than its luma (4:2:0) or fewer columns
// (4:1:1) is converted field by field, whatever its height: each field's chroma rows were
// sampled from that field's own rows, so each field is upsampled from its own rows alone.
// Progressive frames are converted whole. Whole frames and fields alike are converted into
// buffers laid out as libswscale writes them (movie_scaler_picture.h), then moved into the
// storage row by row. The two fields of a frame are converted on two threads where the process
// may use two processors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "minihost/bmm/libav_handles.h"
#include "minihost/bmm/movie_field_planes.h"
#include "minihost/bmm/movie_scaler_picture.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/process/task_pool.h"

namespace minihost::bmm {

// How one frame's pixels are read: whole, or one field (its rows f, f + 2, ...).
enum class FramePart { kWhole, kEvenField, kOddField };

class MovieFrameConverter {
 public:
  // Converts frame into storage, resized to the storage's size when the frame's size differs
  // (a resized frame is converted whole). Answers false and the reason when libswscale cannot
  // convert the frame's format; throws std::bad_alloc when its buffers cannot be had.
  bool Convert(const AVFrame& frame, bool interlaced, PixelStorage* storage, std::string* failure);

  // Whether an interlaced frame of this format and height is converted field by field.
  static bool ConvertsByField(AVPixelFormat format, int height);

 private:
  struct Setup {
    int sourceFormat = -1;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    int targetFormat = -1;
    int matrix = -1;
    bool fullRange = false;
    FramePart part = FramePart::kWhole;
    bool operator==(const Setup&) const = default;
  };
  struct Scaler {
    Setup setup;
    ScalerPtr context;
  };

  SwsContext* ScalerFor(const Setup& setup);
  // What one part's conversion reads, and the scaler that converts it.
  struct PreparedPart {
    SwsContext* context = nullptr;
    const uint8_t* const* planes = nullptr;
    const int* strides = nullptr;
    int rows = 0;
  };
  // Readies the conversion of one part of frame into its own picture, of the target's width
  // and, for a field, the field's rows: the part's planes, its scaler and its picture.
  bool PreparePart(const AVFrame& frame, FramePart part, AVPixelFormat targetFormat,
                   int targetWidth, int targetHeight, PreparedPart* prepared,
                   std::string* failure);
  // Converts a prepared part into its picture and stores it; touches only that part's own
  // scaler, picture and rows of the storage.
  bool ConvertPrepared(FramePart part, const PreparedPart& prepared, PixelStorage* storage,
                       std::string* failure);
  // Moves a part's converted rows into the storage's 16-bit RGBA: a whole frame's rows in turn,
  // a field's to every second row from its first.
  void Store(FramePart part, PixelStorage* storage) const;

  // One scaler for each part, kept while frames keep their format and size.
  std::array<Scaler, 3> scalers;
  // What each part is converted into (8-bit RGB or RGBA, or 16-bit RGBA), kept between frames.
  std::array<ScalerPicture, 3> pictures;
  // Each field's planes, seen or copied.
  std::array<MovieFieldPlanes, 2> fieldPlanes;
  // The second thread that converts one field while the caller converts the other; none on
  // one processor. Made at the first frame converted by field.
  std::unique_ptr<TaskPool> fieldHelper;
};

}  // namespace minihost::bmm

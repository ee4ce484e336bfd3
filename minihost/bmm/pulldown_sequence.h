// The film-frame view of telecined footage. Pulldown spreads each film frame over two or three
// fields in a repeating cadence of ten fields (five video frames): 3:2 gives the film frames
// A B C D 2, 3, 2 and 3 fields (video frames AA BB BC CD DD), 2:3:3:2 gives them 2, 3, 3 and 2
// (AA BB BC CC DD). Counting fields in the order they were recorded (the first field of each
// video frame, then its second), a film frame holds consecutive fields; a third field repeats
// the first. Each film frame is rebuilt from its first two fields, one of either parity.
//
// A footage may be cut together from telecined pieces: each segment of video frames has its own
// cadence and phase. The phase of a segment is the place of its first video frame in the cadence:
// phase 0 starts with a whole film frame (AA), phase 2 with the frame BC, and so on to 4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

enum class Cadence { k32, k2332 };

constexpr int kCadenceFields = 10;  // fields in one cycle of either cadence
constexpr int kCadenceFrames = 5;   // video frames in one cycle
constexpr int kCadenceFilmFrames = 4;

// "3:2" or "2:3:3:2"; Parse answers nothing for another text.
const char* CadenceName(Cadence cadence);
std::optional<Cadence> ParseCadence(const std::string& text);

// Where in a cycle (field positions 0 to 9) the film frames start, and the two positions that
// repeat the field two before them.
const std::vector<int>& FilmFrameStarts(Cadence cadence);
const std::vector<int>& RepeatedFieldPositions(Cadence cadence);

// Video frames [firstFrame, firstFrame + frameCount) in one cadence at one phase (0 to 4).
struct CadenceSegment {
  int32_t firstFrame = 0;
  int32_t frameCount = 0;
  Cadence cadence = Cadence::k32;
  int phase = 0;

  bool operator==(const CadenceSegment& other) const = default;
};

// One field of a video frame: its first (recorded first) or its second.
struct FieldSource {
  int32_t videoFrame = 0;
  bool second = false;

  bool operator==(const FieldSource& other) const = default;
};

// A film frame: its first field and the field after it, which has the other parity, and for a
// film frame of three fields the third, which repeats the first: a lossy source gives each copy
// its own noise, and their mean holds less.
struct FilmFrame {
  FieldSource first;
  FieldSource next;
  std::optional<FieldSource> repeat;

  bool operator==(const FilmFrame& other) const = default;
};

// The film frames of the segments, in order: those whose two fields both lie inside their
// segment (a segment that starts or ends in the middle of a film frame loses that frame); the
// repeated field where it lies inside the segment too.
std::vector<FilmFrame> FilmFramesOf(const std::vector<CadenceSegment>& segments);

// Film frames in a segment of frameCount video frames: each whole cycle holds four.
int32_t FilmFrameCount(const CadenceSegment& segment);

// The row parity (0 even, 1 odd) of a field. evenFirst: the even rows (the top field) are each
// video frame's first field.
int RowParityOf(const FieldSource& field, bool evenFirst);

// Copies the rows of one parity from `from` into `to`, both of the same size.
void CopyRowsOfParity(const PixelStorage& from, int parity, PixelStorage* to);
// Sets each value of the rows of one parity of `to` to the mean of it and `from`'s, rounded
// half up: two equal fields give that field back exactly.
void AverageRowsOfParity(const PixelStorage& from, int parity, PixelStorage* to);

}  // namespace minihost::bmm

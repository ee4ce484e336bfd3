/*
 * Turns cadence segments into the list of film frames they hold, and supplies the row operations
 * for rebuilding a frame from fields. FilmFramesOf walks each segment field by field, maps each
 * field to its place in the ten-field cycle and looks that place up in the start and repeat
 * tables. RowParityOf then tells which rows a listed field occupies, the parity that the copying
 * and averaging functions take.
 */
#include "minihost/bmm/pulldown_sequence.h"

#include <algorithm>
#include <cstring>

namespace minihost::bmm {

const char* CadenceName(Cadence cadence) { return cadence == Cadence::k32 ? "3:2" : "2:3:3:2"; }

std::optional<Cadence> ParseCadence(const std::string& text) {
  if (text == "3:2") return Cadence::k32;
  if (text == "2:3:3:2") return Cadence::k2332;
  return std::nullopt;
}

const std::vector<int>& FilmFrameStarts(Cadence cadence) {
  static const std::vector<int> k32Starts{0, 2, 5, 7};    // 2, 3, 2, 3 fields
  static const std::vector<int> k2332Starts{0, 2, 5, 8};  // 2, 3, 3, 2 fields
  return cadence == Cadence::k32 ? k32Starts : k2332Starts;
}

const std::vector<int>& RepeatedFieldPositions(Cadence cadence) {
  // The third field of each three-field film frame.
  static const std::vector<int> k32Repeats{4, 9};
  static const std::vector<int> k2332Repeats{4, 7};
  return cadence == Cadence::k32 ? k32Repeats : k2332Repeats;
}

int32_t FilmFrameCount(const CadenceSegment& segment) {
  int32_t count = 0;
  const std::vector<int>& starts = FilmFrameStarts(segment.cadence);
  // Field f of the segment sits at cycle position (f + 2 × phase) mod 10; a film frame counts
  // when both its first fields lie inside the segment.
  const int64_t fields = int64_t{segment.frameCount} * 2;
  for (int64_t f = 0; f + 1 < fields; ++f) {
    // A phase counts video frames, hence two fields each. Five 3:2 frames at phase 4 run through
    // positions 8, 9, 0 to 7 and count three film frames: the start at 7 is the last field and has
    // no partner.
    int position = static_cast<int>((f + 2 * int64_t{segment.phase}) % kCadenceFields);
    if (std::find(starts.begin(), starts.end(), position) != starts.end()) ++count;
  }
  return count;
}

std::vector<FilmFrame> FilmFramesOf(const std::vector<CadenceSegment>& segments) {
  std::vector<FilmFrame> frames;
  for (const CadenceSegment& segment : segments) {
    const std::vector<int>& starts = FilmFrameStarts(segment.cadence);
    const int64_t fields = int64_t{segment.frameCount} * 2;
    for (int64_t f = 0; f + 1 < fields; ++f) {
      int position = static_cast<int>((f + 2 * int64_t{segment.phase}) % kCadenceFields);
      if (std::find(starts.begin(), starts.end(), position) == starts.end()) continue;
      // Turns a field of the segment into a video frame and its half: with firstFrame 10, field 5
      // is field 25 overall, the second of frame 12.
      auto source = [&segment](int64_t inSegment) {
        int64_t field = int64_t{segment.firstFrame} * 2 + inSegment;
        return FieldSource{static_cast<int32_t>(field / 2), field % 2 == 1};
      };
      FilmFrame film{source(f), source(f + 1), std::nullopt};
      const std::vector<int>& repeats = RepeatedFieldPositions(segment.cadence);
      // In 3:2, a start at 2 gives 4, a repeat; a start at 5 gives 7, where the next film frame
      // begins, so no repeat is set.
      int third = (position + 2) % kCadenceFields;
      if (f + 2 < fields && std::find(repeats.begin(), repeats.end(), third) != repeats.end()) {
        film.repeat = source(f + 2);
      }
      frames.push_back(film);
    }
  }
  return frames;
}

int RowParityOf(const FieldSource& field, bool evenFirst) {
  return field.second == evenFirst ? 1 : 0;
}

void AverageRowsOfParity(const PixelStorage& from, int parity, PixelStorage* to) {
  for (int y = parity; y < to->Height(); y += 2) {
    const BMM_Color_64* in = from.Row(y);
    BMM_Color_64* out = to->Row(y);
    for (int x = 0; x < to->Width(); ++x) {
      auto mean = [](uint16_t a, uint16_t b) {
        // The sum is taken in 32 bits because two full values plus 1 make 131071; 10 and 11 give
        // 11.
        return static_cast<uint16_t>((uint32_t{a} + uint32_t{b} + 1) / 2);
      };
      out[x] = {mean(out[x].r, in[x].r), mean(out[x].g, in[x].g), mean(out[x].b, in[x].b),
                mean(out[x].a, in[x].a)};
    }
  }
}

void CopyRowsOfParity(const PixelStorage& from, int parity, PixelStorage* to) {
  const size_t rowBytes = static_cast<size_t>(to->Width()) * sizeof(BMM_Color_64);
  for (int y = parity; y < to->Height(); y += 2) std::memcpy(to->Row(y), from.Row(y), rowBytes);
}

}  // namespace minihost::bmm

/*
 * Computes a moving picture as a function of time counted in fields, and writes it as woven
 * frames. ClipPixel picks the time for each row from the weave, and MovingPattern gives the colour
 * at that time, so a test can compute the exact pixels it expects. WriteInterlacedClip stores the
 * frames as PNG files with a list; EncodeClipFrames turns such a folder into a movie, and
 * WriteInterlacedMovie does both and removes the images.
 */
#include "tests/support/interlaced_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "tests/support/program_run.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr double kTwoPi = 6.283185307179586;
constexpr int kFieldsPerFrame = 2;
// The texture drifts right and down, the square moves faster: both show combing when two
// fields of different times are woven.
constexpr double kStripePeriod = 19.0;
constexpr double kStripeSpeed = 2.5;  // pixels per field
constexpr double kRipplePeriod = 13.0;
constexpr double kRippleSpeed = 0.75;
constexpr int kSquareSide = 12;
constexpr double kSquareSpeedX = 3.0;
constexpr double kSquareSpeedY = 1.0;
// Brighter than the texture, which peaks at 0.5 + 0.3 = 0.8, so the square stands out everywhere.
constexpr double kSquareValue = 0.95;
// The square repeats across the picture, so that it stays in view however long the clip.
constexpr int kSquareRepeatX = 61;
constexpr int kSquareRepeatY = 37;

std::string FrameName(int frame) {
  char name[32];
  // Has to agree with the f%04d.png pattern that EncodeClipFrames gives to ffmpeg.
  std::snprintf(name, sizeof name, "f%04d.png", frame);
  return name;
}

// A coordinate wrapped into [0, extent).
double Wrapped(double position, int extent) {
  // fmod keeps the sign of position: -3 with extent 61 gives -3, which is moved up to 58. The
  // square would otherwise be wrong left of or above its start.
  double wrapped = std::fmod(position, extent);
  return wrapped < 0 ? wrapped + extent : wrapped;
}

// The ffmpeg program, found on the search path as a shell would.
std::string FfmpegProgram() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    // The last entry has no ':' after it, so find answers npos and min turns that into the end of
    // the text. start then becomes size + 1, which ends the loop. Empty entries are skipped.
    size_t end = std::min(dirs.find(':', start), dirs.size());
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / "ffmpeg";
    std::error_code failure;
    if (end > start && fs::is_regular_file(candidate, failure)) return candidate.string();
    start = end + 1;
  }
  throw std::runtime_error("the ffmpeg program is not on the search path");
}

}  // namespace

// The three channels are different functions of one value, so swapped channels show up. Inside the
// square at 8 bits, 0.95 gives 242, 0.86 gives 219 and 0.05 gives 13. The fourth entry stays 0 and
// is not used by a three-channel image.
ChannelValues MovingPattern(double t, int x, int y, int bits) {
  const double stripes = std::sin(kTwoPi * (x - kStripeSpeed * t) / kStripePeriod);
  const double ripple = std::cos(kTwoPi * (y - kRippleSpeed * t) / kRipplePeriod);
  double v = 0.5 + 0.3 * stripes * ripple;
  if (Wrapped(x - kSquareSpeedX * t, kSquareRepeatX) < kSquareSide &&
      Wrapped(y - kSquareSpeedY * t, kSquareRepeatY) < kSquareSide) {
    v = kSquareValue;
  }
  const double top = bits == 16 ? 65535.0 : 255.0;
  auto channel = [top](double c) {
    return static_cast<uint16_t>(std::lround(std::fmin(std::fmax(c, 0.0), 1.0) * top));
  };
  return {channel(v), channel(0.8 * v + 0.1), channel(1.0 - v), 0};
}

ChannelValues ClipPixel(ClipWeave weave, int frame, int x, int y, int bits) {
  // Frame 3 begins at field time 6. With kEvenFirst its even rows show time 6 and its odd rows
  // time 7; kOddFirst swaps them, and kProgressive shows 6 in both.
  const int first = frame * kFieldsPerFrame;
  const bool oddRow = y % 2 == 1;
  double t = 0;
  switch (weave) {
    case ClipWeave::kEvenFirst: t = first + (oddRow ? 1 : 0); break;
    case ClipWeave::kOddFirst: t = first + (oddRow ? 0 : 1); break;
    case ClipWeave::kProgressive: t = first; break;
    case ClipWeave::kStill: t = 0; break;
  }
  return MovingPattern(t, x, y, bits);
}

std::string WriteInterlacedClip(const fs::path& folder, const ClipShape& shape, ClipWeave weave) {
  fs::create_directories(folder);
  std::vector<std::string> names;
  for (int f = 0; f < shape.frames; ++f) {
    names.push_back(FrameName(f));
    WriteImage(folder / names.back(), {shape.width, shape.height, 3, shape.bits},
               [&](int x, int y) { return ClipPixel(weave, f, x, y, shape.bits); });
  }
  // The list lies beside the images, so their bare names are enough.
  return WriteTextLines(folder / "clip.ifl", names);
}

std::string EncodeClipFrames(const fs::path& folder, const fs::path& file,
                             const MovieEncoding& encoding) {
  // ffmpeg applies options to the next file named: -framerate has to stand before -i to set the
  // input's rate, while the filter, codec and field order added below belong to the output, which
  // comes last.
  std::vector<std::string> args = {"-nostdin", "-loglevel", "error", "-y", "-framerate", "25",
                                   "-i", (folder / "f%04d.png").string()};
  if (!encoding.setfield.empty()) {
    args.push_back("-vf");
    args.push_back("setfield=" + encoding.setfield);
  }
  args.insert(args.end(), encoding.codec.begin(), encoding.codec.end());
  if (!encoding.fieldOrder.empty()) {
    args.push_back("-field_order");
    args.push_back(encoding.fieldOrder);
  }
  args.push_back(file.string());
  ProgramResult result = RunProgram(FfmpegProgram(), args);
  if (result.exitStatus != 0) {
    throw std::runtime_error("cannot write " + file.string() + ": ffmpeg failed: " + result.err);
  }
  return file.string();
}

std::string WriteInterlacedMovie(const fs::path& file, const ClipShape& shape, ClipWeave weave,
                                 const std::string& declaredOrder) {
  fs::path frames = file;
  // Appends to the name instead of adding a path level: clip.avi gets its images in
  // clip.avi.frames beside it.
  frames += ".frames";
  // Always 8 bits, whatever shape.bits says, to suit the default bgr0 encoding used below.
  WriteInterlacedClip(frames, {shape.width, shape.height, shape.frames, 8}, weave);
  MovieEncoding encoding;
  encoding.fieldOrder = declaredOrder;
  std::string written = EncodeClipFrames(frames, file, encoding);
  std::error_code ignored;
  // A folder that cannot be removed does not fail the test, since the movie is already written.
  fs::remove_all(frames, ignored);
  return written;
}

}  // namespace testing_support

// Movie output on Windows: the render names movies as on Linux, but they are written through
// FFmpeg's libraries, which the Windows build does not have, so opening one fails with a line
// that says so. Image sequences are written as on Linux.
#include "minihost/render/movie_writer.h"

namespace minihost {

struct MovieWriter::State {
  std::string notice;
};

MovieWriter::MovieWriter() : state(std::make_unique<State>()) {}
MovieWriter::~MovieWriter() = default;

bool MovieWriter::Open(const std::string& path, const MovieOutputSettings&, std::string* error) {
  *error = "cannot write " + path + ": movies are not written on Windows; render images instead";
  return false;
}

const std::string& MovieWriter::Notice() const { return state->notice; }

std::string MovieWriter::CodecName() const { return ""; }

PixelLayout MovieWriter::Layout() const { return {OutputSample::kEightBit, 3}; }

bool MovieWriter::WriteFrame(const OutputPixels&, std::string* error) {
  *error = "no movie is open";
  return false;
}

bool MovieWriter::Finish(std::string* error) {
  *error = "no movie is open";
  return false;
}

}  // namespace minihost

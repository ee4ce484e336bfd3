// Reads every frame of each movie named on its command line through the bitmap manager's movie
// reader, three times: as the movie's own flags say, as footage whose pixels show interlacing
// (so that frames flagged progressive are converted field by field too), and resized into a
// frame one pixel smaller each way. The tests run it under valgrind, which sees what FFmpeg's
// libraries write into our buffers where the sanitizers cannot (those libraries are not
// instrumented). Prints one line per movie; exits 1 when a frame cannot be read.
#include <cstdio>
#include <memory>
#include <string>

#include "minihost/bmm/frame_reader.h"

namespace {

using minihost::bmm::BmmError;
using minihost::bmm::FrameReader;
using minihost::bmm::PixelScan;
using minihost::bmm::PixelStorage;

// Reads every frame at width × height with the reader following scan; false after printing the
// first failure.
bool ReadEveryFrame(FrameReader& reader, PixelScan scan, int width, int height) {
  reader.SetPixelScan(scan);
  PixelStorage storage(width, height);
  for (int64_t f = 0; f < reader.Header().frameCount; ++f) {
    BmmError error = reader.ReadFrame(f, &storage);
    if (error.Failed()) {
      std::fprintf(stderr, "%s\n", error.text.c_str());
      return false;
    }
  }
  return true;
}

bool CheckMovie(const std::string& movie) {
  std::unique_ptr<FrameReader> reader;
  if (BmmError error = minihost::bmm::OpenFrameReader(movie, &reader); error.Failed()) {
    std::fprintf(stderr, "%s\n", error.text.c_str());
    return false;
  }
  const int width = reader->Header().width;
  const int height = reader->Header().height;
  bool read = ReadEveryFrame(*reader, PixelScan::kUnknown, width, height) &&
              ReadEveryFrame(*reader, PixelScan::kInterlaced, width, height) &&
              (width < 2 || height < 2 ||
               ReadEveryFrame(*reader, PixelScan::kUnknown, width - 1, height - 1));
  if (read) {
    std::printf("%s: %lld frames at %dx%d\n", movie.c_str(),
                static_cast<long long>(reader->Header().frameCount), width, height);
  }
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: movie-read-check MOVIE...\n");
    return 2;
  }
  bool all = true;
  for (int i = 1; i < argc; ++i) all = CheckMovie(argv[i]) && all;
  return all ? 0 : 1;
}

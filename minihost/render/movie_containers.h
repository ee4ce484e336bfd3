// The movie containers the render writes, told by the output's extension: which of FFmpeg's
// muxers writes each, whether it has a place for the stream's field order, and the encoder a
// movie of it gets when none is named. Free of FFmpeg, so that a build without its libraries
// still tells a movie's name from an image pattern's.
#pragma once

#include <string>

namespace minihost {

struct MovieContainer {
  const char* extension;     // ".mkv", lower case
  const char* muxer;         // FFmpeg's name for the format
  bool carriesFieldOrder;    // whether the container declares the stream's field order
  const char* defaultCodec;  // lossless FFV1 where the container takes it
};

// The container of path's extension, in any case; nullptr for a name of no movie container.
const MovieContainer* MovieContainerOf(const std::string& path);

// Whether path names a movie the render writes whole.
bool IsMovieOutputName(const std::string& path);

// The extensions of every container, for help and errors: ".mkv, .mov, ..., .webm".
std::string MovieContainerList();

}  // namespace minihost

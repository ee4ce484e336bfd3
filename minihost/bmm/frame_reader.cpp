/*
 * Picks a reader from the file's extension alone, without looking at its content: listed movie
 * extensions go to MovieFile, everything else to ImageFile.
 */
#include "minihost/bmm/frame_reader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "minihost/bmm/image_file.h"
#include "minihost/bmm/movie_file.h"

namespace minihost::bmm {

bool IsMovieName(const std::filesystem::path& file) {
  static const std::set<std::string> kMovieExtensions = {
      ".mov", ".qt",  ".mp4", ".m4v", ".avi", ".mkv", ".webm", ".mxf", ".mpg",
      ".mpeg", ".m2v", ".vob", ".ts",  ".m2ts", ".mts", ".dv",   ".dif", ".flv",
      ".wmv", ".asf", ".ogv", ".y4m", ".3gp", ".nut"};
  // Only the last extension counts, dot included: "a.b.MOV" gives ".MOV", lowered to ".mov" and
  // found. A name without one gives empty text, so it counts as an image.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return kMovieExtensions.count(extension) != 0;
}

BmmError OpenFrameReader(const std::filesystem::path& file, std::unique_ptr<FrameReader>* opened) {
  // Cleared first, so a failed open leaves the caller with null, not an earlier reader.
  opened->reset();
  if (IsMovieName(file)) {
    std::unique_ptr<MovieFile> movie;
    if (BmmError error = MovieFile::Open(file, &movie); error.Failed()) return error;
    *opened = std::move(movie);
    return BmmError::Ok();
  }
  std::unique_ptr<ImageFile> image;
  if (BmmError error = ImageFile::Open(file, &image); error.Failed()) return error;
  *opened = std::move(image);
  return BmmError::Ok();
}

}  // namespace minihost::bmm

#include "minihost/bmm/frame_reader.h"

#include <set>
#include <string>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/movie_file.h"
#include "minihost/bmm/png_file.h"
#include "minihost/imageio/image_library.h"
#include "minihost/process/letter_case.h"

namespace minihost::bmm {

bool IsMovieName(const std::filesystem::path& file) {
  static const std::set<std::string> kMovieExtensions = {
      ".mov", ".qt",  ".mp4", ".m4v", ".avi", ".mkv", ".webm", ".mxf", ".mpg",
      ".mpeg", ".m2v", ".vob", ".ts",  ".m2ts", ".mts", ".dv",   ".dif", ".flv",
      ".wmv", ".asf", ".ogv", ".y4m", ".3gp", ".nut"};
  return kMovieExtensions.count(LowerExtension(file)) != 0;
}

BmmError OpenFrameReader(const std::filesystem::path& file, std::unique_ptr<FrameReader>* opened) {
  opened->reset();
  if (IsMovieName(file)) {
    std::unique_ptr<MovieFile> movie;
    if (BmmError error = MovieFile::Open(file, &movie); error.Failed()) return error;
    *opened = std::move(movie);
    return BmmError::Ok();
  }
  // A file that cannot be read is refused here, without loading the image library for it.
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  // PNG files go by their signature, whatever their name, as the image library would take them.
  if (HasPngSignature(file)) {
    std::unique_ptr<PngFile> png;
    if (BmmError error = PngFile::Open(file, &png); error.Failed()) return error;
    *opened = std::move(png);
    return BmmError::Ok();
  }
  std::string reason;
  const ImageLibrary* library = LoadImageLibrary(&reason);
  if (!library) return FileError(kBmmUnsupported, file.string(), reason);
  return library->OpenImage(file, opened);
}

}  // namespace minihost::bmm

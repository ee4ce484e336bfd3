#include "minihost/render/movie_containers.h"

#include "minihost/process/letter_case.h"

namespace minihost {
namespace {

// MPEG-2 where the container was made for it; VP9 in WebM, which takes no older codec. The
// MPEG transport and program streams have no field-order field of their own, but MPEG-2 codes
// the order in its picture headers; WebM has neither.
constexpr MovieContainer kContainers[] = {
    {".mkv", "matroska", true, "ffv1"},       {".mov", "mov", true, "ffv1"},
    {".avi", "avi", false, "ffv1"},           {".mp4", "mp4", false, "libx264"},
    {".ts", "mpegts", false, "mpeg2video"},   {".m2ts", "mpegts", false, "mpeg2video"},
    {".mpg", "mpeg", false, "mpeg2video"},    {".mxf", "mxf", true, "mpeg2video"},
    {".webm", "webm", false, "libvpx-vp9"},
};

}  // namespace

const MovieContainer* MovieContainerOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const MovieContainer& container : kContainers) {
    if (extension == container.extension) return &container;
  }
  return nullptr;
}

bool IsMovieOutputName(const std::string& path) { return MovieContainerOf(path) != nullptr; }

std::string MovieContainerList() {
  std::string list;
  for (const MovieContainer& container : kContainers) {
    list += (list.empty() ? "" : ", ") + std::string(container.extension);
  }
  return list;
}

}  // namespace minihost

#include "minihost/analysis/declared_field_order.h"

#include <memory>

#include "minihost/analysis/dpx_field_order.h"
#include "minihost/analysis/movie_field_order.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_list.h"

namespace minihost::analysis {
namespace {

// What the bitmap manager's reader found in the movie's header, else what FFmpeg's container
// library reads from its stream.
DeclaredFieldOrder MovieOrder(const std::filesystem::path& file) {
  std::unique_ptr<bmm::FrameReader> reader;
  if (!bmm::OpenFrameReader(file, &reader).Failed() &&
      reader->Header().fieldOrder != DeclaredFieldOrder::kUnknown) {
    return reader->Header().fieldOrder;
  }
  return MovieDeclaredFieldOrder(file);
}

}  // namespace

DeclaredFieldOrder DeclaredFieldOrderOf(const std::filesystem::path& file) {
  if (bmm::IsImageListName(file)) {
    bmm::ImageList list;
    if (bmm::ReadImageList(file, &list).Failed() || list.entries.empty()) {
      return DeclaredFieldOrder::kUnknown;
    }
    // A list never names another list (ReadImageList refuses that), so this goes one level.
    return DeclaredFieldOrderOf(list.entries.front().file);
  }
  if (auto dpx = DpxDeclaredFieldOrder(file)) return *dpx;
  if (bmm::IsMovieName(file)) return MovieOrder(file);
  return DeclaredFieldOrder::kUnknown;
}

}  // namespace minihost::analysis

#include "minihost/analysis/declared_field_order.h"

#include "minihost/analysis/dpx_field_order.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_list.h"
#if !defined(_WIN32)
// Movies are read through FFmpeg's libraries, which the Windows build does not have.
#include "minihost/bmm/movie_stream.h"
#endif

namespace minihost::analysis {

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
#if !defined(_WIN32)
  if (bmm::IsMovieName(file)) return bmm::ProbeDeclaredFieldOrder(file);
#endif
  return DeclaredFieldOrder::kUnknown;
}

}  // namespace minihost::analysis

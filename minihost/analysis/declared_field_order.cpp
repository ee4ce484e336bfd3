#include "minihost/analysis/declared_field_order.h"

#include "minihost/analysis/dpx_field_order.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/listed_frames.h"
#if !defined(_WIN32)
// Movies are read through FFmpeg's libraries, which the Windows build does not have.
#include "minihost/bmm/movie_stream.h"
#endif

namespace minihost::analysis {

DeclaredFieldOrder DeclaredFieldOrderOf(const std::filesystem::path& file) {
  if (bmm::NamesListedFrames(file)) {
    std::shared_ptr<const bmm::ImageList> list;
    if (bmm::ReadListedFrames(file, &list).Failed() || list->entries.empty()) {
      return DeclaredFieldOrder::kUnknown;
    }
    // A list never names another list (ReadImageList refuses that), nor does a pattern name a
    // pattern, so this goes one level.
    return DeclaredFieldOrderOf(list->entries.front().file);
  }
  if (auto dpx = DpxDeclaredFieldOrder(file)) return *dpx;
#if !defined(_WIN32)
  if (bmm::IsMovieName(file)) return bmm::ProbeDeclaredFieldOrder(file);
#endif
  return DeclaredFieldOrder::kUnknown;
}

}  // namespace minihost::analysis

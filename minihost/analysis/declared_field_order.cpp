#include "minihost/analysis/declared_field_order.h"

#include <memory>

#include "minihost/analysis/dpx_field_order.h"
#include "minihost/bmm/footage_probe.h"

namespace minihost::analysis {

DeclaredFieldOrder DeclaredFieldOrderOf(const std::filesystem::path& file) {
  // The footage's probe holds its first file's header: a movie's declared order is read there,
  // with no open of its own.
  std::shared_ptr<const bmm::FootageProbe> probe;
  if (bmm::ProbeFootage(file, &probe).Failed()) return DeclaredFieldOrder::kUnknown;
  if (probe->header.movie) return probe->header.fieldOrder;
  // Of still images only DPX files declare an order, in a header of their own.
  return DpxDeclaredFieldOrder(probe->FirstFile()).value_or(DeclaredFieldOrder::kUnknown);
}

}  // namespace minihost::analysis

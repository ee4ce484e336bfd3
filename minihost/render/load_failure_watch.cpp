#include "minihost/render/load_failure_watch.h"

#include "minihost/render/bitmap_failure_log.h"

namespace minihost {

void LoadFailureWatch::Begin() { failuresAtBegin = BitmapFailureCount(); }

bool LoadFailureWatch::Failed() const { return BitmapFailureCount() != failuresAtBegin; }

std::string LoadFailureWatch::Error() const { return LastBitmapFailure(); }

}  // namespace minihost

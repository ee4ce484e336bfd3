// A process-wide count of the bitmap manager's failed loads and frame moves, with the text of
// the latest. A map's load-files request answers 1 whatever its loads did, so this is how the
// renderer learns that a field's frame could not be read.
#pragma once

#include <cstdint>
#include <string>

namespace minihost {

// Called by the bitmap manager for every load or frame move that fails; text names the file
// and the reason.
void RecordBitmapFailure(const std::string& text);

uint64_t BitmapFailureCount();
std::string LastBitmapFailure();

}  // namespace minihost

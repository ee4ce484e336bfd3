// The field texture and the host's plain bitmap map as the benchmarks use them: made through
// their class descriptors, as the host makes them, with the module linked into the program and
// set up as the host sets up a loaded module.
#pragma once

#include <memory>

#include "host/reference.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "texture/Kestrum.h"

namespace bench {

struct DeleteAnimatable {
  void operator()(Animatable* object) const {
    if (object != nullptr) object->DeleteThis();
  }
};
using FieldTexturePtr = std::unique_ptr<VideoFieldMap, DeleteAnimatable>;
using PlainMapPtr = std::unique_ptr<minihost::PlainBitmapMap, DeleteAnimatable>;

// A new texture with its defaults. Throws std::runtime_error when the descriptor makes none.
FieldTexturePtr NewFieldTexture();
PlainMapPtr NewPlainMap();

}  // namespace bench

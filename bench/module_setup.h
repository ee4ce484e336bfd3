// The field texture and the host's plain bitmap map as the benchmarks use them: made through
// their class descriptors, as the host makes them, with the module linked into the program and
// set up as the host sets up a loaded module.
#pragma once

#include <memory>

#include "host/reference.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "tests/support/texture_ptr.h"
#include "texture/Kestrum.h"

namespace bench {

using FieldTexturePtr = testing_support::TexturePtr;
using PlainMapPtr = testing_support::AnimatablePtr<minihost::PlainBitmapMap>;

// A new texture with its defaults. Throws std::runtime_error when the descriptor makes none.
FieldTexturePtr NewFieldTexture();
PlainMapPtr NewPlainMap();

}  // namespace bench

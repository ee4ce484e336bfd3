/*
 * Makes the benchmarks' two maps and turns a null result into an exception, so that callers can
 * use the pointer unchecked.
 */
#include "bench/module_setup.h"

#include <stdexcept>

#include "minihost/plainmap/plain_map_class.h"

namespace bench {

FieldTexturePtr NewFieldTexture() {
  FieldTexturePtr texture = testing_support::NewLinkedTexture();
  if (texture == nullptr) throw std::runtime_error("the module's descriptor made no texture");
  return texture;
}

PlainMapPtr NewPlainMap() {
  auto* map =
      dynamic_cast<minihost::PlainBitmapMap*>(minihost::PlainBitmapMapClassDesc()->Create(0));
  // Null when Create made nothing or an object of another class.
  if (map == nullptr) throw std::runtime_error("the plain map's descriptor made no map");
  return PlainMapPtr(map);
}

}  // namespace bench

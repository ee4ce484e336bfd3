// The field texture as the host makes it: its module loaded with the plug-in loader, the map
// made through its class descriptor and held as the root of a scene, as a material slot holds it.
#pragma once

#include <memory>
#include <string>

#include "host/bitmaptex.h"
#include "minihost/scene/scene_roots.h"

namespace soak {

class FieldTexture {
 public:
  // Loads the module at pluginPath (once per process) and makes a texture showing image with
  // filter none. Throws std::runtime_error when the module or the class is missing.
  FieldTexture(const std::string& pluginPath, const std::string& image);

  BitmapTextureInterface& Map() const { return *map; }

 private:
  std::unique_ptr<minihost::scene::SceneRoots> roots;
  BitmapTextureInterface* map = nullptr;
};

}  // namespace soak

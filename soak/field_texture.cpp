/*
 * Loads the module, has the registry make an instance of its class, and sets the image and filter
 * once the scene's roots hold the map.
 */
#include "soak/field_texture.h"

#include <stdexcept>

#include "minihost/app/kestrum_identity.h"
#include "minihost/core/class_registry.h"
#include "minihost/modules/plugin_loader.h"

namespace soak {
namespace {

constexpr int kFilterNone = 2;

}  // namespace

FieldTexture::FieldTexture(const std::string& pluginPath, const std::string& image)
    : roots(std::make_unique<minihost::scene::SceneRoots>()) {
  std::string error;
  if (minihost::LoadPlugin(pluginPath, &error) == nullptr) throw std::runtime_error(error);
  Animatable* made = minihost::CreateInstance(minihost::kestrum::kFieldMapClassId, kTexmapSuperClassId);
  map = dynamic_cast<BitmapTextureInterface*>(made);
  if (map == nullptr) {
    // An instance of another type is deleted before the throw; a null one, which dynamic_cast
    // passes on as null, only throws.
    if (made != nullptr) made->DeleteThis();
    throw std::runtime_error("the module " + pluginPath + " made no field texture");
  }
  roots->Add(map);
  map->SetMapName(image.c_str());
  map->SetFilterMode(kFilterNone);
}

}  // namespace soak

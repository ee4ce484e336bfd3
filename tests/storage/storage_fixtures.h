// What the storage tests share: textures made through the module's descriptor, as the host
// makes one for a scene it loads, and the settings of a texture as one comparable value.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "module/module.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/static_module.h"
#include "tests/support/texture_probe.h"
#include "texture/Kestrum.h"

namespace storage_tests {

struct DeleteAnimatable {
  void operator()(Animatable* object) const {
    if (object != nullptr) object->DeleteThis();
  }
};
using TexturePtr = std::unique_ptr<VideoFieldMap, DeleteAnimatable>;

inline TexturePtr NewTexture() {
  testing_support::EnsureStaticModuleAttached();
  auto* texture = dynamic_cast<VideoFieldMap*>(VideoFieldMapClassDescriptor()->Create(1));
  EXPECT_NE(texture, nullptr);
  return TexturePtr(texture);
}

// What a load must bring back: the settings value, the field order as both samplers hold it,
// and the map's own name.
struct Settings {
  TextureSettings value;
  int colorSamplerFieldOrder = kFieldOrderEven;
  int alphaSamplerFieldOrder = kFieldOrderEven;
  std::string mapName;
  bool operator==(const Settings&) const = default;
};

inline Settings SettingsOf(VideoFieldMap& t) {
  return {TextureProbe::Settings(t), TextureProbe::ColorSampler(t).FieldOrder(),
          TextureProbe::AlphaSampler(t).FieldOrder(), t.GetName().data()};
}

inline std::ostream& operator<<(std::ostream& out, const Settings& s) {
  return out << s.value << ", samplers' field order " << s.colorSamplerFieldOrder << "/"
             << s.alphaSamplerFieldOrder << ", name '" << s.mapName << "'";
}

}  // namespace storage_tests

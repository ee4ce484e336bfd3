// What the storage tests share: textures made through the module's descriptor, as the host
// makes one for a scene it loads, and the settings of a texture as one comparable value.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "module/module.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/linked_module.h"
#include "tests/support/texture_ptr.h"
#include "tests/support/texture_probe.h"
#include "texture/Kestrum.h"

namespace storage_tests {

using testing_support::DeleteAnimatable;
using testing_support::TexturePtr;

// A texture as the host makes one for a scene it loads.
inline TexturePtr NewTexture() {
  TexturePtr texture = testing_support::NewLinkedTexture(testing_support::Creation::kForLoading);
  EXPECT_NE(texture, nullptr);
  return texture;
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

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

// Everything a user can set on the texture, with the field order as the texture and both
// samplers hold it.
struct Settings {
  int filterMode = 0;
  int alphaSource = 0;
  TimeTicks startTime = 0;
  float playbackRate = 1.0f;
  int monoOutput = 0;
  int endCondition = 0;
  int fieldOrder = 0;
  int colorSamplerFieldOrder = 0;
  int alphaSamplerFieldOrder = 0;
  std::string mapName;
  std::string imageName;
  bool operator==(const Settings&) const = default;
};

inline Settings SettingsOf(VideoFieldMap& t) {
  return {t.GetFilterMode(),
          t.GetAlphaSource(),
          t.GetStartTime(),
          t.GetPlaybackRate(),
          t.GetMonoOutput(0),
          t.GetEndCondition(),
          t.GetFieldOrder(),
          t.ColorSampler().FieldOrder(),
          t.AlphaSampler().FieldOrder(),
          t.GetName().data(),
          t.GetBitmapInfo().Name()};
}

inline std::ostream& operator<<(std::ostream& out, const Settings& s) {
  return out << "{filter " << s.filterMode << ", alpha " << s.alphaSource << ", start "
             << s.startTime << ", rate " << s.playbackRate << ", mono " << s.monoOutput << ", end "
             << s.endCondition << ", field order " << s.fieldOrder << "/"
             << s.colorSamplerFieldOrder << "/" << s.alphaSamplerFieldOrder << ", name '"
             << s.mapName << "', image '" << s.imageName << "'}";
}

}  // namespace storage_tests

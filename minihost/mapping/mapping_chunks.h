// Chunk ids inside the stored form of the default coordinate generator and output stage.
#pragma once

#include <cstdint>

namespace minihost {

constexpr uint16_t kMappingBaseChunk = 0x4000;          // container: the MtlBase base data
constexpr uint16_t kUVGenSettingsChunk = 0x4010;        // the generator's settings
constexpr uint16_t kTextureOutputSettingsChunk = 0x4020;  // the output stage's settings

}  // namespace minihost

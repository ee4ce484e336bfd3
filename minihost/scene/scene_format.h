// The layout of a scene file: a header, then top-level chunks (settings, one chunk per object,
// the roots) in the host's chunk container.
#pragma once

#include <cstdint>

namespace minihost::scene {

constexpr char kSceneMagic[8] = {'M', 'H', 'S', 'C', 'E', 'N', 'E', '\0'};
constexpr uint32_t kSceneVersion = 1;
constexpr uint32_t kSceneHeaderSize = sizeof kSceneMagic + sizeof kSceneVersion;

constexpr uint16_t kSettingsChunk = 0x0100;       // container
constexpr uint16_t kTicksPerFrameChunk = 0x0101;  // i32
// i32 frames per i32 seconds: the rate the scene declares when its ticks per frame only
// approximate it (30000/1001 at the 160 ticks of 30)
constexpr uint16_t kFrameRateChunk = 0x0102;
constexpr uint16_t kObjectChunk = 0x0200;         // container; its index is its position
constexpr uint16_t kClassChunk = 0x0201;          // u32 class part A, part B, super class
constexpr uint16_t kObjectDataChunk = 0x0202;     // container: what the object's Save wrote
constexpr uint16_t kReferencesChunk = 0x0203;     // i32 count, count i32 indices (-1 none)
constexpr uint16_t kRootsChunk = 0x0300;          // i32 count, count i32 object indices

constexpr int32_t kNoObject = -1;

}  // namespace minihost::scene

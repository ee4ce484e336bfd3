// The ids of the chunks in the stored forms the host writes for objects' own parts: a map's
// base data (MtlBase) and an image description (BitmapInfo), each inside the chunk the object
// opened for it.
#pragma once

#include <cstdint>

namespace minihost::scene {

// MtlBase's base data.
constexpr uint16_t kMtlNameChunk = 0x1000;        // string: the map's name
constexpr uint16_t kMtlIdentifierChunk = 0x1001;  // u32: the host's identifier

// BitmapInfo.
constexpr uint16_t kInfoNameChunk = 0x1000;          // string: the file name
constexpr uint16_t kInfoDeviceChunk = 0x1001;        // string: the device name
constexpr uint16_t kInfoSizeChunk = 0x1002;          // u16 width, u16 height
constexpr uint16_t kInfoFrameRangeChunk = 0x1003;    // i32 first frame, i32 last frame
constexpr uint16_t kInfoFlagsChunk = 0x1004;         // u32 flags
constexpr uint16_t kInfoCurrentFrameChunk = 0x1005;  // i32 current frame
// i32 mode (0 none, 1 auto, 2 a cadence), i32 cadence (0 3:2, 1 2:3:3:2), i32 phase (-1: as
// found): how the host removes the footage's pulldown. Written when a choice is set for the name.
constexpr uint16_t kInfoPulldownChunk = 0x1006;

}  // namespace minihost::scene

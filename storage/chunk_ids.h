// The ids of the texture's chunks in the host's scene files. Save writes them in the order
// below (the conditional ones only when their setting differs from a new texture's); Load takes
// them in any order and skips ids it does not know.
#pragma once

#include <cstdint>

constexpr uint16_t kMtlBaseChunk = 0x4000;        // 16384: the host's base data of the map
constexpr uint16_t kFilterModeChunk = 0x5002;     // 20482: int32 filter mode
constexpr uint16_t kAlphaSourceChunk = 0x5003;    // 20483: int32 alpha source
constexpr uint16_t kStartTimeChunk = 0x5011;      // 20497: int32 start time, when not 0
constexpr uint16_t kPlaybackRateChunk = 0x5012;   // 20498: float32 playback rate, when not 1.0
constexpr uint16_t kMonoOutputChunk = 0x5013;     // 20499: empty; present when mono gives alpha
constexpr uint16_t kEndConditionChunk = 0x5014;   // 20500: int32 end condition, when not loop
constexpr uint16_t kFieldOrderChunk = 0x5015;     // 20501: int32 field order, when not even
constexpr uint16_t kBitmapInfoChunk = 0x5010;     // 20496: the image description
constexpr uint16_t kCurrentLayoutChunk = 0x5021;  // 20513: empty; ends every file Save writes
// 20484: string, the image's file name. Only files of the older layout hold it; never written.
constexpr uint16_t kLegacyFileNameChunk = 0x5004;

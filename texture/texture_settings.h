// TextureSettings: everything a user sets on the texture, as one value. The texture holds one;
// cloning copies it whole, the scene chunks are written from it and read back into it
// (storage/texture_settings_storage.h), and the frame shown at a time is worked out from it.
#pragma once

#include <cstdint>

#include "host/bitmap.h"
#include "host/types.h"

// Filter modes.
constexpr int32_t kFilterPyramidal = 0;
constexpr int32_t kFilterSummedArea = 1;
constexpr int32_t kFilterNone = 2;

// End conditions of a sequence.
constexpr int32_t kEndLoop = 0;
constexpr int32_t kEndPingPong = 1;
constexpr int32_t kEndHold = 2;

// Field order: which rows form the first field of a frame.
constexpr int32_t kFieldOrderEven = 0;  // rows 0, 2, 4, ... first
constexpr int32_t kFieldOrderOdd = 1;   // rows 1, 3, 5, ... first

// Alpha source of colour lookups.
constexpr int32_t kAlphaSourceImage = 0;
constexpr int32_t kAlphaSourceRgbIntensity = 2;
constexpr int32_t kAlphaSourceNone = 3;  // opaque

// How a lookup reads the pixels: the part of the settings that a reset returns to its defaults.
struct LookupSettings {
  int32_t filterMode = kFilterPyramidal;
  int32_t alphaSource = kAlphaSourceImage;
  int32_t monoOutput = 0;  // 1: mono lookups give the image's alpha
  bool operator==(const LookupSettings&) const = default;
};

// The defaults are a new texture's. No value is checked on the way in: the setters of the
// settings interface store what they are given, and the timing gives every value a defined
// result.
struct TextureSettings {
  // The image or sequence: its name and device, and what its last load found (frame range,
  // size, alpha flag).
  BitmapInfo file;
  TimeTicks startTime = 0;
  float playbackRate = 1.0f;
  int32_t endCondition = kEndLoop;
  int32_t fieldOrder = kFieldOrderEven;
  LookupSettings lookup;
  // Stored and answered for the settings interface; nothing else reads them.
  int32_t spareFlag1 = 0;
  int32_t spareFlag2 = 0;
};

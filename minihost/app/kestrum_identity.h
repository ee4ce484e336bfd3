// What the host knows of the field texture plug-in (kestrum.dlt) without including any of it:
// its class, the chunks of its stored form that the host itself writes or looks for, and the
// control of its editor that the host presses to choose a file. The plug-in keeps its own
// constants; a test of the module compares them with these.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace minihost::kestrum {

// The field texture's class ("--map-class field").
constexpr Class_ID kFieldMapClassId{0x185E5729, 0x1E7550F8};

// Chunks of the texture's stored form.
constexpr uint16_t kBaseDataChunk = 0x4000;        // container: the map's base data
constexpr uint16_t kFilterModeChunk = 0x5002;      // int32
constexpr uint16_t kAlphaSourceChunk = 0x5003;     // int32
constexpr uint16_t kBitmapInfoChunk = 0x5010;      // container: the image description
// int32, 0 even, 1 odd. The settings interface has no entry for the field order, so the host
// applies it as a stored preset holding this chunk.
constexpr uint16_t kFieldOrderChunk = 0x5015;
constexpr uint16_t kCurrentLayoutChunk = 0x5021;   // empty; ends the stored form
// The rest of the stored form, which the scene dump names.
constexpr uint16_t kLegacyFileNameChunk = 0x5004;  // string: the image's name, older layout only
constexpr uint16_t kStartTimeChunk = 0x5011;       // int32 ticks
constexpr uint16_t kPlaybackRateChunk = 0x5012;    // float32
constexpr uint16_t kMonoOutputChunk = 0x5013;      // empty; present when mono gives alpha
constexpr uint16_t kEndConditionChunk = 0x5014;    // int32

// The editor's button that shows the image's name and opens the file dialog.
constexpr int kMapFileButtonId = 1033;

}  // namespace minihost::kestrum

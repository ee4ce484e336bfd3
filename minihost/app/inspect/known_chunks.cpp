/*
 * Names a chunk from where it sits and turns its payload into one line of text. The lookup uses
 * the parent ids, and below an object's data also the object's class, to pick one table, and then
 * searches that table for the id. The entry it finds carries a ChunkValue, which tells the second
 * step how to read the bytes. Payloads come from a file, so each reader checks the length before
 * it copies a value out.
 */
#include "minihost/app/inspect/known_chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "minihost/app/inspect/printable_text.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"
#include "minihost/mapping/mapping_chunks.h"
#include "minihost/scene/host_chunk_ids.h"
#include "minihost/scene/scene_format.h"

namespace minihost::app {

namespace {

namespace ids = minihost::kestrum;
using namespace minihost::scene;

constexpr size_t kMaxListedIndices = 16;  // a longer list shows its first ones and "..."
// Counted in payload bytes before escaping, so the printed text can be longer than this.
constexpr size_t kMaxShownCharacters = 200;

// The lookup hands out pointers to the chunk inside these entries. The tables last as long as the
// program, so a caller may keep such a pointer and must not free it.
struct Entry {
  uint16_t id;
  KnownChunk chunk;
};

// One table per place a chunk can sit in.
const Entry kTopLevel[] = {
    {kSettingsChunk, {"scene settings", ChunkValue::kNone}},
    {kObjectChunk, {"object", ChunkValue::kNone}},
    {kRootsChunk, {"roots", ChunkValue::kIndexList}},
};
const Entry kInSettings[] = {
    {kTicksPerFrameChunk, {"ticks per frame", ChunkValue::kInt32}},
    {kFrameRateChunk, {"frame rate", ChunkValue::kFrameRate}},
};
const Entry kInObject[] = {
    {kClassChunk, {"class", ChunkValue::kClass}},
    {kObjectDataChunk, {"object data", ChunkValue::kNone}},
    {kReferencesChunk, {"references", ChunkValue::kIndexList}},
};
const Entry kTextureData[] = {
    {ids::kBaseDataChunk, {"base data", ChunkValue::kNone}},
    {ids::kFilterModeChunk, {"filter mode", ChunkValue::kInt32}},
    {ids::kAlphaSourceChunk, {"alpha source", ChunkValue::kInt32}},
    {ids::kLegacyFileNameChunk, {"older-layout file name", ChunkValue::kString}},
    {ids::kBitmapInfoChunk, {"image description", ChunkValue::kNone}},
    {ids::kStartTimeChunk, {"start time", ChunkValue::kInt32}},
    {ids::kPlaybackRateChunk, {"playback rate", ChunkValue::kFloat32}},
    {ids::kMonoOutputChunk, {"mono output gives alpha", ChunkValue::kPresence}},
    {ids::kEndConditionChunk, {"end condition", ChunkValue::kInt32}},
    {ids::kFieldOrderChunk, {"field order", ChunkValue::kInt32}},
    {ids::kCurrentLayoutChunk, {"current layout", ChunkValue::kPresence}},
};
const Entry kMappingData[] = {
    {kMappingBaseChunk, {"base data", ChunkValue::kNone}},
    {kUVGenSettingsChunk, {"coordinate settings", ChunkValue::kNone}},
    {kTextureOutputSettingsChunk, {"output settings", ChunkValue::kNone}},
};
const Entry kBaseData[] = {
    {kMtlNameChunk, {"name", ChunkValue::kString}},
    {kMtlIdentifierChunk, {"identifier", ChunkValue::kUint32}},
};
const Entry kImageDescription[] = {
    {kInfoNameChunk, {"file name", ChunkValue::kString}},
    {kInfoDeviceChunk, {"device", ChunkValue::kString}},
    {kInfoSizeChunk, {"size", ChunkValue::kSize}},
    {kInfoFrameRangeChunk, {"frame range", ChunkValue::kFrameRange}},
    {kInfoFlagsChunk, {"flags", ChunkValue::kUint32}},
    {kInfoCurrentFrameChunk, {"current frame", ChunkValue::kInt32}},
    {kInfoPulldownChunk, {"pulldown", ChunkValue::kPulldown}},
};

// A linear search in which the first match wins, so a second entry with the same id in one table
// would never be found.
template <size_t N>
const KnownChunk* Find(const Entry (&table)[N], uint16_t id) {
  for (const Entry& entry : table) {
    if (entry.id == id) return &entry.chunk;
  }
  return nullptr;
}

bool IsMappingClass(const Class_ID& id) {
  return id == kDefaultUVGenClassId || id == kDefaultTextureOutputClassId;
}

// Matches the whole path and not a prefix. The sizes are compared first because std::equal is
// given no end for parents and would otherwise read past a shorter one.
bool Is(const std::vector<uint16_t>& parents, std::initializer_list<uint16_t> path) {
  return parents.size() == path.size() && std::equal(path.begin(), path.end(), parents.begin());
}

// Copies the bytes because offset need not be aligned for T. Nothing is checked here: the caller
// must know that offset plus the size of T lies within payload. The bytes are taken in the
// machine's own order.
template <typename T>
T At(const std::vector<unsigned char>& payload, size_t offset) {
  T value;
  std::memcpy(&value, payload.data() + offset, sizeof value);
  return value;
}

std::string WrongLength(const std::vector<unsigned char>& payload, const char* kind) {
  return "(" + std::to_string(payload.size()) + " bytes, not " + kind + ")";
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// A super class id as `classes` prints it: 0xC10.
std::string ShortHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// Only the last byte must be 0. An earlier 0 is part of the text and comes out escaped, and a
// payload of a single 0 reads as an empty pair of quotes.
std::string StringText(const std::vector<unsigned char>& payload) {
  if (payload.empty() || payload.back() != 0) return "(a string without its terminating 0)";
  const size_t length = payload.size() - 1;
  // The cut falls on a byte, so it can split a multi-byte character; the bytes left of it are then
  // shown as escapes.
  const size_t shown = length > kMaxShownCharacters ? kMaxShownCharacters : length;
  // The line stays one line, and the terminal's, whatever the file holds.
  std::string text = "\"" + PrintableText(std::string_view(
                                reinterpret_cast<const char*>(payload.data()), shown));
  if (shown < length) text += "...";
  return text + "\"";
}

std::string IndexListText(const std::vector<unsigned char>& payload) {
  // The shortest valid list is the count alone, 4 bytes, which reads as "0 entries".
  if (payload.size() < 4 || payload.size() % 4 != 0) return WrongLength(payload, "a counted list");
  const int32_t count = At<int32_t>(payload, 0);
  // The count must account for the whole payload: 12 bytes are three integers, so the count has to
  // be 2. The negative test comes first because the cast would turn a negative count into a huge
  // one.
  if (count < 0 || static_cast<size_t>(count) != payload.size() / 4 - 1) {
    return "(states " + std::to_string(count) + " entries in " + std::to_string(payload.size()) +
           " bytes)";
  }
  std::string text = std::to_string(count) + (count == 1 ? " entry" : " entries");
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    // Reached only when more entries follow: 16 entries are listed in full, while 17 show 16 and
    // then the dots. The count in front still gives the full number.
    if (i == kMaxListedIndices) {
      text += ", ...";
      break;
    }
    const int32_t index = At<int32_t>(payload, 4 + 4 * i);
    // Any negative index reads as "none", not just -1.
    text += (i == 0 ? ": " : ", ") + (index < 0 ? std::string("none") : std::to_string(index));
  }
  return text;
}

}  // namespace

// Works from the outside in: the top level, the settings and the object's direct children need no
// class, while everything under the object data does, because the same id can mean different
// things in different classes.
const KnownChunk* FindKnownChunk(const ChunkPlace& place, uint16_t id) {
  const std::vector<uint16_t>& parents = place.parents;
  if (parents.empty()) return Find(kTopLevel, id);
  if (Is(parents, {kSettingsChunk})) return Find(kInSettings, id);
  if (Is(parents, {kObjectChunk})) return Find(kInObject, id);
  // The size is tested before the braces build a vector of the first two parents, since
  // parents.begin() + 2 would lie past the end of a shorter path. An object whose class is not
  // known yet has no known chunks below its data.
  if (!place.objectClass || parents.size() < 2 ||
      !Is({parents.begin(), parents.begin() + 2}, {kObjectChunk, kObjectDataChunk})) {
    return nullptr;
  }
  const Class_ID& objectClass = *place.objectClass;
  const bool texture = objectClass == ids::kFieldMapClassId;
  if (Is(parents, {kObjectChunk, kObjectDataChunk})) {
    if (texture) return Find(kTextureData, id);
    if (IsMappingClass(objectClass)) return Find(kMappingData, id);
    return nullptr;
  }
  // The texture and the mapping classes share one table for their base data, while the image
  // description further down belongs to the texture alone.
  if (texture || IsMappingClass(objectClass)) {
    if (Is(parents, {kObjectChunk, kObjectDataChunk, ids::kBaseDataChunk})) {
      return Find(kBaseData, id);
    }
  }
  if (texture && Is(parents, {kObjectChunk, kObjectDataChunk, ids::kBitmapInfoChunk})) {
    return Find(kImageDescription, id);
  }
  return nullptr;
}

// Each kind of fixed size demands its exact length before any At call, so a payload that is too
// long is reported just as one that is too short.
std::string ChunkValueText(ChunkValue value, const std::vector<unsigned char>& payload) {
  switch (value) {
    case ChunkValue::kNone:
      return "";
    case ChunkValue::kPresence:
      return payload.empty() ? "present" : WrongLength(payload, "empty");
    case ChunkValue::kInt32:
      if (payload.size() != 4) return WrongLength(payload, "a 32-bit integer");
      return std::to_string(At<int32_t>(payload, 0));
    case ChunkValue::kUint32:
      if (payload.size() != 4) return WrongLength(payload, "a 32-bit integer");
      return Hex(At<uint32_t>(payload, 0));
    case ChunkValue::kFloat32: {
      if (payload.size() != 4) return WrongLength(payload, "a 32-bit number");
      char text[32];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(At<float>(payload, 0)));
      return text;
    }
    case ChunkValue::kString:
      return StringText(payload);
    case ChunkValue::kClass:
      if (payload.size() != 12) return WrongLength(payload, "a class");
      return Hex(At<uint32_t>(payload, 0)) + ":" + Hex(At<uint32_t>(payload, 4)) + " super " +
             ShortHex(At<uint32_t>(payload, 8));
    case ChunkValue::kIndexList:
      return IndexListText(payload);
    case ChunkValue::kSize:
      if (payload.size() != 4) return WrongLength(payload, "a size");
      // Two 16-bit halves, width first: on a little-endian machine the bytes 80 07 38 04 read as
      // 1920x1080.
      return std::to_string(At<uint16_t>(payload, 0)) + "x" +
             std::to_string(At<uint16_t>(payload, 2));
    case ChunkValue::kFrameRange:
      if (payload.size() != 8) return WrongLength(payload, "a frame range");
      return std::to_string(At<int32_t>(payload, 0)) + " to " +
             std::to_string(At<int32_t>(payload, 4));
    case ChunkValue::kFrameRate:
      if (payload.size() != 8) return WrongLength(payload, "a frame rate");
      return std::to_string(At<int32_t>(payload, 0)) + "/" +
             std::to_string(At<int32_t>(payload, 4));
    case ChunkValue::kPulldown: {
      if (payload.size() != 12) return WrongLength(payload, "a pulldown choice");
      const int32_t mode = At<int32_t>(payload, 0);
      const int32_t cadence = At<int32_t>(payload, 4);
      const int32_t phase = At<int32_t>(payload, 8);
      // Mode 2 leaves the text empty for the block below to fill; the other modes ignore cadence
      // and phase.
      std::string text = mode == 0 ? "none" : mode == 1 ? "auto" : mode == 2 ? "" : "unknown";
      if (mode == 2) {
        text = cadence == 0 ? "3:2" : cadence == 1 ? "2:3:3:2" : "unknown cadence";
        // A negative phase is left out: cadence 0 with phase 3 gives "3:2:3", and with phase -1
        // just "3:2".
        if (phase >= 0) text += ":" + std::to_string(phase);
      }
      return text;
    }
  }
  // The switch has no default, so a new kind without a case of its own ends here and shows as
  // empty text.
  return "";
}

}  // namespace minihost::app

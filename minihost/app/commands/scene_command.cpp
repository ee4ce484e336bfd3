// minihost scene: writes a scene holding one new texture (scene new), and lists the chunks of
// a scene file (scene dump).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/ticks.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/inspect/known_chunks.h"
#include "minihost/app/map/map_inputs.h"
#include "minihost/app/map/map_options.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/chunk_format.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/scene_file.h"
#include "minihost/scene/scene_format.h"
#include "minihost/ui/message_box.h"

namespace minihost::app {
namespace {

constexpr int kDumpIndent = 2;  // blanks per level of nesting
// Far deeper than any scene: the host's own chunks nest three levels, a texture's a few more.
constexpr int kMaxDumpDepth = 256;
// More of a value than a line shows.
constexpr uint32_t kMaxShownPayload = 64 * 1024;

int RunSceneNew(const Args& args) {
  MapOptions options;
  std::string out;
  OptionTable table;
  AddMapOptions(table, options, MapSources::kImageOnly);
  table.Add("--out", TextValue("FILE", "a file name"), out, "the scene file to write").Required();
  table.AddCheck([&options](std::string* error) {
    if (!options.mapImage.empty()) return true;
    *error = "needs --map IMAGE";
    return false;
  });
  if (std::optional<int> done = ReadCommandLine(kSceneNewCommand, table, args)) return *done;
  std::string error;

  PrintMessageBoxesOnStdout();
  int status = kExitUserError;
  FootageStudies studies;
  std::unique_ptr<OpenedMap> opened = OpenMap(options, studies, &error, &status);
  if (!opened) {
    return ReportError(kSceneNewCommand, status, error);
  }
  if (opened->Settings() != nullptr) {
    PrintMapFieldOrderWarning(studies, kSceneNewCommand, *opened->Map(),
                              opened->Settings()->GetMapName());
  }
  if (std::string refused = FindInputCollision("", MapName(*opened), "the scene file", out);
      !refused.empty()) {
    return ReportError(kSceneNewCommand, kExitUserError, refused);
  }
  if (!scene::SaveScene(out, opened->Roots(), GetTicksPerFrame(), &error, opened->Rate())) {
    return ReportError(kSceneNewCommand, kExitUserError, error);
  }
  std::printf("scene %s: 1 map, %s fps (%d ticks per frame)\n", out.c_str(),
              FrameRateText(opened->Rate()).c_str(), GetTicksPerFrame());
  return kExitOk;
}

// The payload of the current (data) chunk, up to kMaxShownPayload bytes.
std::vector<unsigned char> ReadPayload(scene::LoadStream& stream) {
  const uint32_t size = stream.CurChunkSize() - scene::kChunkHeaderSize;
  std::vector<unsigned char> payload(std::min(size, kMaxShownPayload));
  uint32_t read = 0;
  if (!payload.empty()) stream.Read(payload.data(), static_cast<uint32_t>(payload.size()), &read);
  payload.resize(read);
  return payload;
}

// The line of the current chunk: "ID size N", " container" after a container, and the name
// and value of a chunk the dump knows. Notes the class of the object it is in.
std::string ChunkLine(scene::LoadStream& stream, ChunkPlace& place, int depth) {
  const uint16_t id = stream.CurrentChunkId();
  const bool container = stream.CurChunkIsContainer();
  std::string line = std::string(static_cast<size_t>(depth * kDumpIndent), ' ') +
                     std::to_string(id) + " size " + std::to_string(stream.CurChunkSize()) +
                     (container ? " container" : "");
  if (place.parents.empty() && id == scene::kObjectChunk) place.objectClass.reset();
  const KnownChunk* known = FindKnownChunk(place, id);
  if (known == nullptr) return line;
  line += std::string(" ") + known->name;
  if (container || known->value == ChunkValue::kNone) return line;
  std::vector<unsigned char> payload = ReadPayload(stream);
  if (known->value == ChunkValue::kClass && payload.size() == 3 * sizeof(uint32_t)) {
    uint32_t parts[2];
    std::memcpy(parts, payload.data(), sizeof parts);
    place.objectClass = Class_ID(parts[0], parts[1]);
  }
  return line + ": " + ChunkValueText(known->value, payload);
}

// Prints every chunk, depth-first in file order, without recursing: the stream keeps the open
// containers, this loop only their ids. A file nested deeper than anyone writes is refused
// at that depth rather than printed: its indentation alone would grow with the square of the
// depth. Answers false when the stream met damage or the nesting is too deep (*error says).
bool DumpChunks(scene::LoadStream& stream, std::string* error) {
  ChunkPlace place;
  for (;;) {
    const IOResult opened = stream.OpenNextChunk();
    const int depth = static_cast<int>(place.parents.size());
    if (opened == kIoOk) {
      std::printf("%s\n", ChunkLine(stream, place, depth).c_str());
      if (!stream.CurChunkIsContainer()) {
        stream.CloseCurrentChunk();
      } else if (depth + 1 > kMaxDumpDepth) {
        *error = "byte " + std::to_string(stream.CurChunkOffset()) +
                 ": containers nested deeper than " + std::to_string(kMaxDumpDepth) +
                 " levels; the dump stops here";
        return false;
      } else {
        place.parents.push_back(stream.CurrentChunkId());
      }
      continue;
    }
    if (opened != kIoEnd) {
      *error = "byte " + std::to_string(stream.ErrorOffset()) + ": " + stream.ErrorText();
      return false;
    }
    if (depth == 0) return true;
    // The container's children are done: back to its own level.
    stream.CloseCurrentChunk();
    place.parents.pop_back();
  }
}

int RunSceneDump(const Args& args) {
  std::vector<std::string> files;
  OptionTable table;
  table.AcceptOperands("FILE", "the scene file to list", [&files](const std::string& file, std::string*) {
    files.push_back(file);
    return true;
  });
  table.AddCheck([&files](std::string* error) {
    if (files.size() == 1) return true;
    *error = "takes one scene file";
    return false;
  });
  if (std::optional<int> done = ReadCommandLine(kSceneDumpCommand, table, args)) return *done;
  const std::string& path = files[0];
  scene::FileSource source(path);
  if (!source.IsOpen()) {
    return ReportError(kSceneDumpCommand, kExitUserError,
                       path + ": " + scene::OpenFailureReason(path));
  }
  std::string error;
  if (!scene::CheckSceneHeader(source, &error)) {
    return ReportError(kSceneDumpCommand, kExitUserError, path + ": " + error);
  }
  scene::LoadStream stream(source, scene::kSceneHeaderSize);
  const bool whole = DumpChunks(stream, &error);
  std::fflush(stdout);
  if (!whole) return ReportError(kSceneDumpCommand, kExitUserError, path + ": " + error);
  return kExitOk;
}

}  // namespace

const Command kSceneNewCommand = {"scene new", "--map IMAGE [options] --out FILE",
                                  "write a scene whose root 0 is one new texture", RunSceneNew};

const Command kSceneDumpCommand = {
    "scene dump", "FILE", "list the chunks of a scene file, one line each", RunSceneDump};

}  // namespace minihost::app

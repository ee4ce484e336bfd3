// minihost scene: writes a scene holding one new texture (scene new), and lists the chunks of
// a scene file (scene dump).
#include <cstdio>
#include <string>

#include "host/ticks.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/map_options.h"
#include "minihost/app/option_table.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/scene_file.h"
#include "minihost/scene/scene_format.h"
#include "minihost/win32/message_box.h"

namespace minihost::app {
namespace {

constexpr int kDumpIndent = 2;  // blanks per level of nesting

// Answers what ReportError returns, so a caller can report and leave in one statement. It fits
// only failures that count as the user's error; a failed OpenMap brings its own status and goes to
// ReportError directly.
int RefuseNew(const std::string& text) {
  return ReportError(kSceneNewCommand, kExitUserError, text);
}

int RefuseDump(const std::string& text) {
  return ReportError(kSceneDumpCommand, kExitUserError, text);
}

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
  // Stands as the exit status when OpenMap fails without setting another.
  int status = kExitUserError;
  std::unique_ptr<OpenedMap> opened = OpenMap(options, &error, &status);
  if (!opened) {
    return ReportError(kSceneNewCommand, status, error);
  }
  if (!scene::SaveScene(out, opened->Roots(), GetTicksPerFrame(), &error)) {
    return RefuseNew(error);
  }
  std::printf("scene %s: 1 map\n", out.c_str());
  return kExitOk;
}

// Prints the chunks of the current level and, below each container, its children. Answers
// false when the stream met damage.
bool DumpLevel(scene::LoadStream& stream, int depth) {
  // Declared outside the loop because its last value is needed afterwards: it tells the end of the
  // level from damage.
  IOResult opened;
  while ((opened = stream.OpenNextChunk()) == kIoOk) {
    // The line is printed before the children are visited, so a container stands above its
    // contents. The field width is depth times kDumpIndent: 0 at the top level, 4 two levels down.
    std::printf("%*s%u size %u%s\n", depth * kDumpIndent, "",
                static_cast<unsigned>(stream.CurrentChunkId()),
                static_cast<unsigned>(stream.CurChunkSize()),
                stream.CurChunkIsContainer() ? " container" : "");
    // On damage below, every level returns at once without closing its chunk or opening another,
    // and RunSceneDump then asks the same stream for the error's offset and text.
    if (stream.CurChunkIsContainer() && !DumpLevel(stream, depth + 1)) return false;
    // Must come after the children are listed and before the next OpenNextChunk, which would
    // otherwise still be working inside this chunk.
    stream.CloseCurrentChunk();
  }
  return opened == kIoEnd;
}

int RunSceneDump(const Args& args) {
  std::vector<std::string> files;
  OptionTable table;
  // Operands are gathered without a limit here, so that the check below can refuse none and
  // several with the same message.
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
    return RefuseDump("cannot open " + path + ": no readable file of that name");
  }
  std::string error;
  // The header is checked on the source itself; the stream then starts at kSceneHeaderSize, so
  // that the header's bytes are not taken for a chunk.
  if (!scene::CheckSceneHeader(source, &error)) return RefuseDump(path + ": " + error);
  scene::LoadStream stream(source, scene::kSceneHeaderSize);
  bool whole = DumpLevel(stream, 0);
  // Puts out the chunks listed so far before any report of the damage that stopped the listing.
  std::fflush(stdout);
  if (!whole) {
    return RefuseDump(path + ": byte " + std::to_string(stream.ErrorOffset()) + ": " +
                              stream.ErrorText());
  }
  return kExitOk;
}

}  // namespace

const Command kSceneNewCommand = {"scene new", "--map IMAGE [options] --out FILE",
                                  "write a scene whose root 0 is one new texture", RunSceneNew};

const Command kSceneDumpCommand = {
    "scene dump", "FILE", "list the chunks of a scene file, one line each", RunSceneDump};

}  // namespace minihost::app

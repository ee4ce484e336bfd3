// minihost scene: writes a scene holding one new texture (scene new), and lists the chunks of
// a scene file (scene dump).
#include <cstdio>
#include <string>

#include "host/ticks.h"
#include "minihost/app/commands.h"
#include "minihost/app/map_options.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/scene_file.h"
#include "minihost/scene/scene_format.h"
#include "minihost/win32/message_box.h"

namespace minihost::app {
namespace {

constexpr int kExitOk = 0;
constexpr int kDumpIndent = 2;  // blanks per level of nesting

int Refuse(const std::string& verb, const std::string& text) {
  std::string command = verb.empty() ? "minihost scene" : "minihost scene " + verb;
  std::fprintf(stderr, "%s: %s\n", command.c_str(), text.c_str());
  return kExitUserError;
}

int RunSceneNew(Args args) {
  MapOptions options;
  std::string error;
  if (!ParseMapOptions(args, options, &error)) return Refuse("new", error);
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      return Refuse("new", "unknown or incomplete option '" + args[i] + "'");
    }
  }
  if (options.mapImage.empty()) return Refuse("new", "needs --map IMAGE");
  if (out.empty()) return Refuse("new", "needs --out FILE");

  PrintMessageBoxesOnStdout();
  int status = kExitUserError;
  std::unique_ptr<OpenedMap> opened = OpenMap(options, &error, &status);
  if (!opened) {
    std::fprintf(stderr, "minihost scene new: %s\n", error.c_str());
    return status;
  }
  if (!scene::SaveScene(out, opened->Roots(), GetTicksPerFrame(), &error)) {
    return Refuse("new", error);
  }
  std::printf("scene %s: 1 map\n", out.c_str());
  return kExitOk;
}

// Prints the chunks of the current level and, below each container, its children. Answers
// false when the stream met damage.
bool DumpLevel(scene::LoadStream& stream, int depth) {
  IOResult opened;
  while ((opened = stream.OpenNextChunk()) == kIoOk) {
    std::printf("%*s%u size %u%s\n", depth * kDumpIndent, "",
                static_cast<unsigned>(stream.CurrentChunkId()),
                static_cast<unsigned>(stream.CurChunkSize()),
                stream.CurChunkIsContainer() ? " container" : "");
    if (stream.CurChunkIsContainer() && !DumpLevel(stream, depth + 1)) return false;
    stream.CloseCurrentChunk();
  }
  return opened == kIoEnd;
}

int RunSceneDump(const Args& args) {
  if (args.size() != 1) return Refuse("dump", "takes one scene file");
  const std::string& path = args[0];
  scene::FileSource source(path);
  if (!source.IsOpen()) {
    return Refuse("dump", "cannot open " + path + ": no readable file of that name");
  }
  std::string error;
  if (!scene::CheckSceneHeader(source, &error)) return Refuse("dump", path + ": " + error);
  scene::LoadStream stream(source, scene::kSceneHeaderSize);
  bool whole = DumpLevel(stream, 0);
  std::fflush(stdout);
  if (!whole) {
    return Refuse("dump", path + ": byte " + std::to_string(stream.ErrorOffset()) + ": " +
                              stream.ErrorText());
  }
  return kExitOk;
}

}  // namespace

int RunScene(const Args& args) {
  if (args.empty()) return Refuse("", "needs 'new' or 'dump'");
  Args rest(args.begin() + 1, args.end());
  if (args[0] == "new") return RunSceneNew(rest);
  if (args[0] == "dump") return RunSceneDump(rest);
  return Refuse("", "unknown verb '" + args[0] + "'; use 'new' or 'dump'");
}

}  // namespace minihost::app

// The load of one scene file, in the host's order: create every object through its class
// descriptor and run its Load inside its data chunk; restore the references with SetReference;
// run the post-load callbacks; rebuild the host's account of references from what the objects
// answer; delete what nothing refers to. A failure before the references are restored deletes
// every object made and every callback, unrun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/reference.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/scene_file.h"

namespace minihost::scene {

class SceneLoader {
 public:
  // Reads the chunks of source from byte offset begin (after the file's header).
  SceneLoader(ByteSource& source, uint64_t begin);
  // Deletes whatever a failed or unfinished load made.
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  bool Load(LoadedScene& scene, std::string* error);

 private:
  struct ObjectRecord {
    uint64_t offset = 0;  // of its 0x0200 chunk
    bool hasClass = false;
    bool hasData = false;
    bool hasReferences = false;
    Class_ID classId;
    SuperClassId superClassId = 0;
    ReferenceTarget* object = nullptr;
    std::vector<int32_t> references;
  };

  bool ReadTopLevel();
  bool ReadSettings();
  bool ReadObject();
  bool ReadClass(ObjectRecord& record, size_t index);
  bool ReadObjectData(ObjectRecord& record, size_t index);
  bool ReadIndexList(std::vector<int32_t>& indices, const char* what);
  bool ReadRoots();
  bool CheckIndices();
  void RestoreReferences();
  void Settle(LoadedScene& scene);
  void DeleteEverythingMade();

  // Record the failure; always answer false.
  bool Fail(uint64_t offset, const std::string& why);
  bool FailObject(size_t index, const std::string& why);
  bool FailStream(const std::string& fallback);
  // Reads the child chunks of the current chunk with readChild(id), which answers false on a
  // failure it recorded; a child that cannot be opened is recorded as damage found in where(),
  // which names the parent as it is known by then.
  template <typename Where, typename ReadChild>
  bool ReadChildren(Where&& where, ReadChild&& readChild);
  std::string ObjectText(size_t index) const;

  LoadStream stream;
  std::vector<ObjectRecord> records;
  std::vector<int32_t> roots;
  bool hasRoots = false;
  uint64_t rootsOffset = 0;
  int ticksPerFrame = kDefaultTicksPerFrame;
  std::optional<FrameRate> frameRate;
  std::string errorText;
};

}  // namespace minihost::scene

/*
 * Turns a graph of objects into a chunked scene file and back. Saving numbers the objects first,
 * then writes the header, the settings, one chunk per object in number order and the list of
 * roots; references are stored as those numbers, so an object's position in the file is its
 * identity. A save to a path builds the whole file in a memory sink before anything reaches the
 * disk. Loading checks the 12-byte header here and leaves everything after it to a SceneLoader.
 */
#include "minihost/scene/scene_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "minihost/bmm/file_checks.h"
#include "minihost/process/atomic_output.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/save_stream.h"
#include "minihost/scene/scene_format.h"
#include "minihost/scene/scene_loader.h"

namespace minihost::scene {
namespace {

// Every object reachable from the roots, numbered in the order a depth-first walk meets them.
class ObjectTable {
 public:
  explicit ObjectTable(const std::vector<ReferenceTarget*>& roots) {
    for (ReferenceTarget* root : roots) Visit(root);
  }
  const std::vector<ReferenceTarget*>& Objects() const { return objects; }
  // Null is not numbered, so an empty reference comes out as kNoObject (-1) without a test of its
  // own.
  int32_t IndexOf(ReferenceTarget* object) const {
    auto found = indices.find(object);
    return found == indices.end() ? kNoObject : found->second;
  }

 private:
  // Numbers object and everything it refers to, depth-first with the references in index
  // order. The walk keeps its own stack, so a long chain of references cannot exhaust the
  // thread's.
  void Visit(ReferenceTarget* object) {
    struct Step {
      ReferenceTarget* object;
      int nextReference;
    };
    if (!Number(object)) return;
    std::vector<Step> path{{object, 0}};
    while (!path.empty()) {
      Step& step = path.back();
      if (step.nextReference >= step.object->NumRefs()) {
        path.pop_back();
        continue;
      }
      // The counter moves on before the push below, because push_back may reallocate path and
      // leave step dangling.
      ReferenceTarget* target = step.object->GetReference(step.nextReference++);
      // Objects already numbered are not walked again, which ends cycles. With roots A and B, A
      // referring to C and C to B, the numbers are A 0, C 1, B 2, and the later visit to root B
      // returns at once.
      if (Number(target)) path.push_back({target, 0});
    }
  }

  // Gives object the next index; false when it is null or has one already.
  bool Number(ReferenceTarget* object) {
    if (object == nullptr || indices.count(object) != 0) return false;
    indices.emplace(object, static_cast<int32_t>(objects.size()));
    objects.push_back(object);
    return true;
  }

  std::vector<ReferenceTarget*> objects;
  std::unordered_map<ReferenceTarget*, int32_t> indices;
};

// Puts the count in front of the entries: {4, -1} becomes {2, 4, -1}, 12 bytes, and an empty list
// is the single 0. ReadIndexList in the loader refuses a chunk whose size and count disagree.
std::vector<int32_t> CountedIndices(const std::vector<int32_t>& indices) {
  std::vector<int32_t> counted;
  counted.push_back(static_cast<int32_t>(indices.size()));
  counted.insert(counted.end(), indices.begin(), indices.end());
  return counted;
}

IOResult WriteIndexChunk(SaveStream& stream, uint16_t id, const std::vector<int32_t>& indices) {
  std::vector<int32_t> counted = CountedIndices(indices);
  return WriteBytesChunk(stream, id, counted.data(),
                         static_cast<uint32_t>(counted.size() * sizeof(int32_t)));
}

std::string ObjectName(int32_t index, ReferenceTarget* object) {
  return "object " + std::to_string(index) + " (class " + ClassIdText(object->ClassID()) + ")";
}

bool SaveObject(SaveStream& stream, const ObjectTable& table, int32_t index, std::string* error) {
  ReferenceTarget* object = table.Objects()[static_cast<size_t>(index)];
  Class_ID classId = object->ClassID();
  uint32_t identity[] = {classId.PartA(), classId.PartB(), object->SuperClassID()};
  std::vector<int32_t> references;
  int count = object->NumRefs();
  // The position in this list is the index SetReference gets on load, so null references keep
  // their place as -1.
  for (int i = 0; i < count; ++i) references.push_back(table.IndexOf(object->GetReference(i)));

  // The class goes before the data, since the loader has to create the object before it can run
  // its Load.
  stream.BeginContainer(kObjectChunk);
  WriteBytesChunk(stream, kClassChunk, identity, sizeof identity);
  stream.BeginContainer(kObjectDataChunk);
  // A failed result is held until both containers are closed, so that every BeginContainer here
  // keeps its EndChunk.
  IOResult saved = object->Save(&stream);
  stream.EndChunk();
  WriteIndexChunk(stream, kReferencesChunk, references);
  stream.EndChunk();
  if (saved != kIoOk) {
    if (error)
      *error = ObjectName(index, object) + ": its Save failed with result " + std::to_string(saved);
    return false;
  }
  return true;
}

}  // namespace

std::string ClassIdText(Class_ID id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08X:0x%08X", static_cast<unsigned>(id.PartA()),
                static_cast<unsigned>(id.PartB()));
  return text;
}

bool SaveSceneTo(ByteSink& sink, const std::vector<ReferenceTarget*>& roots, int ticksPerFrame,
                 std::string* error, std::optional<FrameRate> rate) {
  uint32_t version = kSceneVersion;
  if (!sink.Append(kSceneMagic, sizeof kSceneMagic) || !sink.Append(&version, sizeof version)) {
    if (error) *error = "the scene header could not be written";
    return false;
  }
  // Numbered before any object is written, because a reference may name an object that comes later
  // in the file.
  ObjectTable table(roots);
  SaveStream stream(sink);
  stream.BeginContainer(kSettingsChunk);
  WriteValueChunk(stream, kTicksPerFrameChunk, static_cast<int32_t>(ticksPerFrame));
  // Only a rate that is not 4800 / ticks says more than the ticks do.
  if (rate && TicksPerFrameOfRate(*rate) == ticksPerFrame &&
      !(*rate == FrameRateOfTicks(ticksPerFrame))) {
    // At 160 ticks, 30/1 equals 4800 / 160 and is left out, while 30000/1001 runs at the same
    // ticks but differs from 30 and is written.
    const int32_t fraction[2] = {rate->num, rate->den};
    WriteBytesChunk(stream, kFrameRateChunk, fraction, sizeof fraction);
  }
  stream.EndChunk();
  for (size_t i = 0; i < table.Objects().size(); ++i) {
    // The sink then keeps a partial scene; SaveScene discards it together with its memory sink.
    if (!SaveObject(stream, table, static_cast<int32_t>(i), error)) return false;
  }
  std::vector<int32_t> rootIndices;
  for (ReferenceTarget* root : roots) rootIndices.push_back(table.IndexOf(root));
  WriteIndexChunk(stream, kRootsChunk, rootIndices);
  if (stream.Finish() != kIoOk) {
    if (error) *error = "the scene could not be written: " + stream.ErrorText();
    return false;
  }
  return true;
}

bool SaveScene(const std::string& path, const std::vector<ReferenceTarget*>& roots,
               int ticksPerFrame, std::string* error, std::optional<FrameRate> rate) {
  // Saved into memory first: an object's Save then never sees a failing disk, and the file
  // appears complete or not at all, an older scene of that name kept as it was.
  MemorySink sink;
  if (!SaveSceneTo(sink, roots, ticksPerFrame, error, rate)) return false;
  std::string failure;
  if (WriteFileAtomically(path, sink.Bytes().data(), sink.Bytes().size(), &failure)) return true;
  if (error) *error = failure;
  return false;
}

bool CheckSceneHeader(ByteSource& source, std::string* error) {
  unsigned char header[kSceneHeaderSize];
  if (source.Size() < kSceneHeaderSize) {
    if (error)
      *error = "byte 0: not a scene file: " + std::to_string(source.Size()) +
               " bytes, shorter than the " + std::to_string(kSceneHeaderSize) + "-byte header";
    return false;
  }
  if (!source.ReadAt(0, header, sizeof header)) {
    if (error) *error = "byte 0: the scene header cannot be read";
    return false;
  }
  if (std::memcmp(header, kSceneMagic, sizeof kSceneMagic) != 0) {
    if (error) *error = "byte 0: not a scene file: wrong magic";
    return false;
  }
  uint32_t version;
  // Copied out, as the bytes at offset 8 of a char array need not be aligned for a uint32_t.
  std::memcpy(&version, header + sizeof kSceneMagic, sizeof version);
  if (version != kSceneVersion) {
    if (error)
      *error = "byte " + std::to_string(sizeof kSceneMagic) +
               ": unsupported scene format version " + std::to_string(version);
    return false;
  }
  return true;
}

bool LoadSceneFrom(ByteSource& source, LoadedScene& scene, std::string* error) {
  if (!CheckSceneHeader(source, error)) return false;
  SceneLoader loader(source, kSceneHeaderSize);
  return loader.Load(scene, error);
}

std::string OpenFailureReason(const std::string& path) {
  std::error_code failure;
  // exists also answers false when the path could not be examined, for instance for lack of rights
  // to a folder; failure is set then, and the file is not reported as missing.
  if (!std::filesystem::exists(path, failure) && !failure) return bmm::kFileNotFound;
  return "cannot be opened for reading";
}

bool LoadScene(const std::string& path, LoadedScene& scene, std::string* error) {
  FileSource source(path);
  if (!source.IsOpen()) {
    if (error) *error = OpenFailureReason(path);
    return false;
  }
  return LoadSceneFrom(source, scene, error);
}

}  // namespace minihost::scene

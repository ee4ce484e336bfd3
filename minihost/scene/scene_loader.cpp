/*
 * Reads the chunks of a scene into records, one per object, and builds the live object graph from
 * them. Reading creates each object and runs its Load while references stay plain indices; once
 * the whole file is read and the indices are checked, they become pointers, the post-load
 * callbacks run and Settle hands the objects to the scene. The records own the objects until then,
 * so a failure while reading can delete what was made. Errors travel up as false, with the first
 * message kept in errorText.
 */
#include "minihost/scene/scene_loader.h"

#include <cstdio>

#include "minihost/core/class_registry.h"
#include "minihost/core/reference_account.h"
#include "minihost/scene/child_chunks.h"
#include "minihost/scene/chunk_format.h"
#include "minihost/scene/chunk_values.h"
#include "minihost/scene/scene_format.h"

namespace minihost::scene {
namespace {

constexpr int kCreateForLoading = 1;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

SceneLoader::SceneLoader(ByteSource& source, uint64_t begin) : stream(source, begin) {}

// After a finished Load the records are empty and this deletes nothing; it matters when an
// exception leaves Load halfway.
SceneLoader::~SceneLoader() { DeleteEverythingMade(); }

// Serves one call per loader, since hasRoots, roots and errorText are not reset. On failure scene
// stays as the caller passed it.
bool SceneLoader::Load(LoadedScene& scene, std::string* error) {
  bool read = ReadTopLevel() && CheckIndices();
  if (!read) {
    DeleteEverythingMade();
    if (error) *error = errorText;
    return false;
  }
  // The callbacks come after the references so that they find the graph linked, and before Settle
  // because it rebuilds the account from what the objects refer to by then.
  RestoreReferences();
  stream.RunPostLoadCallbacks();
  Settle(scene);
  return true;
}

// Reading.

template <typename Where, typename ReadChild>
bool SceneLoader::ReadChildren(Where&& where, ReadChild&& readChild) {
  // Tells a failure that readChild has recorded from one of the chunk walk itself, which still
  // needs a message.
  bool childFailed = false;
  IOResult result = ReadChildChunks(stream, [&](uint16_t id) {
    if (readChild(id)) return kIoOk;
    childFailed = true;
    return kIoError;
  });
  if (childFailed) return false;
  return result == kIoOk || FailStream("a chunk in " + std::string(where()) + " cannot be opened");
}

bool SceneLoader::ReadTopLevel() {
  bool read = ReadChildren([] { return "the file"; }, [&](uint16_t id) {
    switch (id) {
      case kSettingsChunk:
        return ReadSettings();
      case kObjectChunk:
        return ReadObject();
      case kRootsChunk:
        return ReadRoots();
      default:
        return true;
    }
  });
  if (!read) return false;
  // The roots come last in every file written; without them the file was cut short.
  if (!hasRoots)
    return Fail(stream.CurChunkOffset() + stream.CurChunkSize(),
                "the file ends without its roots chunk (cut short?)");
  return true;
}

bool SceneLoader::ReadSettings() {
  return ReadChildren([] { return "the settings"; }, [&](uint16_t id) {
    if (id == kTicksPerFrameChunk) {
      int32_t ticks = 0;
      uint64_t at = stream.CurChunkOffset();
      if (ReadValue(stream, ticks) != kIoOk) {
        return Fail(at, "the ticks-per-frame chunk is shorter than 4 bytes");
      }
      ticksPerFrame = ticks;
    }
    if (id == kFrameRateChunk) {
      int32_t fraction[2] = {0, 0};
      uint64_t at = stream.CurChunkOffset();
      uint32_t read = 0;
      if (stream.Read(fraction, sizeof fraction, &read) != kIoOk || read != sizeof fraction) {
        return Fail(at, "the frame-rate chunk is shorter than 8 bytes");
      }
      // A rate that is no rate is left out: the ticks per frame still give one.
      frameRate = ReducedFrameRate(fraction[0], fraction[1]);
    }
    return true;
  });
}

bool SceneLoader::ReadObject() {
  size_t index = records.size();
  // The record exists before its object is made, so that DeleteEverythingMade finds the object
  // whatever fails later.
  records.emplace_back();
  records.back().offset = stream.CurChunkOffset();
  bool read = ReadChildren([&] { return ObjectText(index); }, [&](uint16_t id) {
    ObjectRecord& record = records[index];
    if (id == kClassChunk) return ReadClass(record, index);
    if (id == kObjectDataChunk) return ReadObjectData(record, index);
    if (id == kReferencesChunk) {
      if (record.hasReferences) return FailObject(index, "holds two reference chunks");
      record.hasReferences = true;
      return ReadIndexList(record.references, "reference");
    }
    return true;
  });
  if (!read) return false;
  // A record that passes has a non-null object, because ReadClass sets hasClass and then either
  // stores one or fails. RestoreReferences and Settle rely on that. The data and reference chunks
  // may be absent.
  if (!records[index].hasClass) return FailObject(index, "has no class chunk");
  return true;
}

bool SceneLoader::ReadClass(ObjectRecord& record, size_t index) {
  if (record.hasClass) return FailObject(index, "holds two class chunks");
  uint32_t identity[3];
  if (ReadExact(stream, identity, sizeof identity) != kIoOk) {
    return Fail(stream.CurChunkOffset(),
                "the class chunk of " + ObjectText(index) + " is shorter than 12 bytes");
  }
  // Set before the class is looked up, so that ObjectText can name the class in the failures
  // below.
  record.hasClass = true;
  record.classId = Class_ID(identity[0], identity[1]);
  record.superClassId = identity[2];
  if (FindClass(record.classId, record.superClassId) == nullptr) {
    return FailObject(index, "unknown class (no loaded module offers it)");
  }
  Animatable* made = CreateInstance(record.classId, record.superClassId, kCreateForLoading);
  if (made == nullptr) return FailObject(index, "its class descriptor made no object");
  record.object = dynamic_cast<ReferenceTarget*>(made);
  if (record.object == nullptr) {
    // No record holds this object, so DeleteEverythingMade would miss it.
    made->DeleteThis();
    return FailObject(index, "its class does not make reference targets");
  }
  return true;
}

bool SceneLoader::ReadObjectData(ObjectRecord& record, size_t index) {
  if (!record.hasClass) return FailObject(index, "holds its data before its class");
  if (record.hasData) return FailObject(index, "holds two data chunks");
  record.hasData = true;
  // Load may return with chunks still open, for example at depth 4 after starting at 2; the two
  // extra ones are closed below so that the walk goes on in the right parent. A depth below the
  // start cannot be repaired, as the enclosing chunk is already closed.
  int depth = stream.Depth();
  const size_t warningsBefore = stream.Warnings().size();
  IOResult result = record.object->Load(&stream);
  if (stream.Depth() < depth) return FailObject(index, "its Load closed chunks it did not open");
  while (stream.Depth() > depth) stream.CloseCurrentChunk();
  if (result != kIoOk) {
    std::string why = "its Load failed with result " + std::to_string(result);
    if (stream.HasError()) {
      why += " at byte " + std::to_string(stream.ErrorOffset()) + ": " + stream.ErrorText();
    } else if (stream.Warnings().size() > warningsBefore) {
      // A failed read that the object took as the end of its load.
      why += " after " + stream.Warnings().back();
    }
    return FailObject(index, why);
  }
  // Damage the object's Load met and did not answer is still damage.
  if (stream.HasError()) return FailStream("damaged data of " + ObjectText(index));
  return true;
}

bool SceneLoader::ReadIndexList(std::vector<int32_t>& indices, const char* what) {
  uint64_t at = stream.CurChunkOffset();
  uint32_t payload = stream.CurChunkSize() - kChunkHeaderSize;
  int32_t count = 0;
  if (ReadValue(stream, count) != kIoOk) {
    return Fail(at, std::string("the ") + what + " list is shorter than its count");
  }
  // The sum is done in 64 bits: in 32 bits a count of 1073741824 would wrap to 4 and match a chunk
  // that holds nothing but its count. Testing before the resize also keeps the allocation within
  // the chunk's stated size.
  if (count < 0 || static_cast<uint64_t>(count) * sizeof(int32_t) + sizeof(int32_t) != payload) {
    return Fail(at, std::string("the ") + what + " list states " + std::to_string(count) +
                        " entries in " + std::to_string(payload) + " bytes");
  }
  indices.resize(static_cast<size_t>(count));
  if (count > 0 && ReadExact(stream, indices.data(), payload - sizeof(int32_t)) != kIoOk) {
    return Fail(at, std::string("the ") + what + " list cannot be read");
  }
  return true;
}

bool SceneLoader::ReadRoots() {
  if (hasRoots) return Fail(stream.CurChunkOffset(), "the file holds two roots chunks");
  hasRoots = true;
  // Kept for CheckIndices, which reports a bad root after the stream has moved on.
  rootsOffset = stream.CurChunkOffset();
  return ReadIndexList(roots, "root");
}

// Runs after the whole file is read, as an index may name a later object. With 3 objects a
// reference may be -1 to 2 but a root 0 to 2, since -1 stands for an empty reference. The building
// steps index records without a test of their own.
bool SceneLoader::CheckIndices() {
  auto count = static_cast<int32_t>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const std::vector<int32_t>& refs = records[i].references;
    for (size_t r = 0; r < refs.size(); ++r) {
      if (refs[r] != kNoObject && (refs[r] < 0 || refs[r] >= count)) {
        return FailObject(i, "reference " + std::to_string(r) + " names object " +
                                 std::to_string(refs[r]) + ", but the file holds " +
                                 std::to_string(count) + " objects");
      }
    }
  }
  for (size_t r = 0; r < roots.size(); ++r) {
    if (roots[r] < 0 || roots[r] >= count) {
      return Fail(rootsOffset, "root " + std::to_string(r) + " names object " +
                                   std::to_string(roots[r]) + ", but the file holds " +
                                   std::to_string(count) + " objects");
    }
  }
  return true;
}

// Building.

void SceneLoader::RestoreReferences() {
  for (ObjectRecord& record : records) {
    for (size_t r = 0; r < record.references.size(); ++r) {
      // An index of -1 sets null explicitly, which clears a target the constructor may have put
      // into that slot.
      int32_t target = record.references[r];
      record.object->SetReference(
          static_cast<int>(r),
          target == kNoObject ? nullptr : records[static_cast<size_t>(target)].object);
    }
  }
}

void SceneLoader::Settle(LoadedScene& scene) {
  // What construction put into the account, and what the load replaced, is known only from
  // the account as it stands before the rebuild.
  std::vector<ReferenceTarget*> before;
  // The list may name a target more than once, and also one that is in no record, such as a
  // default made by a constructor and replaced by the file.
  for (const ObjectRecord& record : records) {
    for (ReferenceTarget* target : ReferencesOf(record.object)) {
      if (target != nullptr) before.push_back(target);
    }
  }
  for (const ObjectRecord& record : records) RebuildAccountFrom(record.object);

  // The roots are held before the deletions below; otherwise an object that nothing but the scene
  // refers to would be deleted as unreferenced. A scene that already had roots releases them here.
  scene.roots = std::make_unique<SceneRoots>();
  for (int32_t root : roots) scene.roots->Add(records[static_cast<size_t>(root)].object);
  scene.ticksPerFrame = ticksPerFrame;
  // The declared rate holds only while it runs at the scene's ticks.
  if (frameRate && TicksPerFrameOfRate(*frameRate) == ticksPerFrame) {
    scene.frameRate = frameRate;
  }
  scene.objectCount = static_cast<int>(records.size());
  scene.olderLayoutNotices = stream.OlderLayoutNotices();
  scene.warnings = stream.Warnings();

  // Deleting one object drops its references, and the reference system deletes what that
  // leaves without makers; the checks below skip what went that way.
  for (ReferenceTarget* target : before) DeleteIfUnreferenced(target);
  for (ObjectRecord& record : records) {
    DeleteIfUnreferenced(record.object);
    record.object = nullptr;
  }
  records.clear();
}

void SceneLoader::DeleteEverythingMade() {
  // The callbacks go first, as they may point to the objects deleted next.
  stream.DiscardPostLoadCallbacks();
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    // Deleting one object can take others with it through dropped references, so each is tested
    // for being alive before it is touched.
    if (it->object != nullptr && IsLiveObject(it->object)) it->object->DeleteThis();
    it->object = nullptr;
  }
  records.clear();
}

// Errors.

std::string SceneLoader::ObjectText(size_t index) const {
  const ObjectRecord& record = records[index];
  std::string text = "object " + std::to_string(index);
  if (record.hasClass) {
    text += " (class " + ClassIdText(record.classId) + ", super class " + Hex(record.superClassId) +
            ")";
  }
  return text + " at byte " + std::to_string(record.offset);
}

bool SceneLoader::Fail(uint64_t offset, const std::string& why) {
  // The first message wins. Inner steps fail first and know most; what outer ones add while false
  // travels up is dropped.
  if (errorText.empty()) errorText = "byte " + std::to_string(offset) + ": " + why;
  return false;
}

bool SceneLoader::FailObject(size_t index, const std::string& why) {
  if (errorText.empty()) errorText = ObjectText(index) + ": " + why;
  return false;
}

bool SceneLoader::FailStream(const std::string& fallback) {
  // The stream's own error carries its own offset; the fallback is placed at the current chunk.
  if (stream.HasError()) return Fail(stream.ErrorOffset(), stream.ErrorText());
  return Fail(stream.CurChunkOffset(), fallback);
}

}  // namespace minihost::scene

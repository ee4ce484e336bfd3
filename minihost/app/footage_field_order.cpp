/*
 * Finds the field order of footage and of a map, and compares the two. StudyFootageOnce analyses
 * an image and keeps the result in a process-wide table without a lock, which ChooseAutoFieldOrder
 * and FieldOrderMismatchWarning share. The thread count is read when a study starts, so it has to
 * be set before the first study to affect it. MapFieldOrder learns a map's order by saving the map
 * into memory and reading the chunk back.
 */
#include "minihost/app/footage_field_order.h"

#include <cstdio>
#include <map>

#include "minihost/core/kestrum_identity.h"
#include "minihost/core/task_pool.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"

namespace minihost::app {
namespace {

// The field order chunk holds one int32; the texture writes it only when the order is not even.
constexpr int32_t kEvenFieldOrder = 0;

// The value of the field-order chunk among the map's stored chunks, even when it is absent.
std::optional<int32_t> StoredFieldOrder(const std::vector<unsigned char>& bytes) {
  scene::MemorySource source(bytes);
  scene::LoadStream load(source);
  int32_t order = kEvenFieldOrder;
  while (load.OpenNextChunk() == kIoOk) {
    if (load.CurrentChunkId() == kestrum::kFieldOrderChunk) {
      uint32_t read = 0;
      // A chunk shorter than four bytes counts as a failure too, because order would then be only
      // partly overwritten.
      if (load.Read(&order, sizeof order, &read) != kIoOk || read != sizeof order) {
        return std::nullopt;
      }
    }
    load.CloseCurrentChunk();
  }
  // The loop ends in the same way after the last chunk and on broken data; HasError tells the two
  // apart.
  if (load.HasError()) return std::nullopt;
  return order;
}

int studyThreads = 0;  // 0: every processor the process may use

}  // namespace

void SetFootageStudyThreads(int threads) { studyThreads = threads; }

const analysis::FootageFieldOrder* StudyFootageOnce(const std::string& image, std::string* error) {
  // Nodes of a std::map do not move, so the pointers handed out stay valid as further images are
  // added. The key is the exact string, so two spellings of one path are studied separately.
  // Failures are not stored, and a later call tries again.
  static std::map<std::string, analysis::FootageFieldOrder> studied;
  if (auto found = studied.find(image); found != studied.end()) return &found->second;
  analysis::FootageFieldOrder footage;
  analysis::DetectionOptions options;
  options.threads = studyThreads > 0 ? studyThreads : UsableProcessors();
  if (bmm::BmmError failure = analysis::StudyFootage(image, options, &footage);
      failure.Failed()) {
    *error = failure.text;
    return nullptr;
  }
  return &studied.emplace(image, footage).first->second;
}

bool ChooseAutoFieldOrder(const std::string& image, std::optional<int32_t>* order,
                          std::string* error) {
  if (image.empty()) {
    *error = "the map names no footage to take the field order from";
    return false;
  }
  const analysis::FootageFieldOrder* footage = StudyFootageOnce(image, error);
  if (footage == nullptr) return false;
  analysis::FieldOrderChoice choice = analysis::ChooseFieldOrder(*footage);
  if (!choice.chosen) {
    *error = choice.text;
    return false;
  }
  std::printf("field order auto: %s\n", choice.text.c_str());
  *order = static_cast<int32_t>(choice.order);
  return true;
}

std::optional<int32_t> MapFieldOrder(Texmap& map) {
  if (map.ClassID() != kestrum::kFieldMapClassId) return std::nullopt;
  scene::MemorySink sink;
  scene::SaveStream save(sink);
  if (map.Save(&save) != kIoOk || save.Finish() != kIoOk) return std::nullopt;
  return StoredFieldOrder(sink.Bytes());
}

std::string FieldOrderMismatchWarning(const Command& command, int32_t order,
                                      const std::string& image) {
  // Checked before the cast below and before any footage is read.
  if (order != 0 && order != 1) return "";
  std::string ignored;
  const analysis::FootageFieldOrder* footage = StudyFootageOnce(image, &ignored);
  if (footage == nullptr) return "";
  const std::string warning =
      analysis::FieldOrderWarning(*footage, static_cast<analysis::TextureFieldOrder>(order));
  if (warning.empty()) return "";
  return ProgramAndName(command) + ": warning: " + warning;
}

}  // namespace minihost::app

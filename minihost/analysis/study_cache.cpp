/*
 * Stores the result of a field-order study as a text file and reads it back when the same footage
 * comes up again. StudyKey turns the footage's present state and the read settings into a key; the
 * key's hash names the file, and the whole key is repeated inside it. LoadStudy accepts a file
 * only if that header matches and the values after it are consistent. SaveStudy writes the layout
 * LoadStudy parses, so the two must change together, along with kStudyFormat.
 */
#include "minihost/analysis/study_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "minihost/bmm/image_list.h"
#include "minihost/bmm/listed_frames.h"
#include "minihost/process/atomic_output.h"

namespace minihost::analysis {
namespace {

namespace fs = std::filesystem;

// Raised whenever the detection or the file's layout changes, so that older studies are
// studied afresh rather than misread.
constexpr int kStudyFormat = 1;
// A study file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize kMostStudyBytes = 1 << 16;

// The match is exact: an unset or empty variable, or "OFF" in capitals, leaves the cache on.
bool TurnedOff(const char* value) {
  if (value == nullptr) return false;
  const std::string v = value;
  return v == "0" || v == "off" || v == "no";
}

// With HOME=/home/u and under ".cache" this gives /home/u/.cache/kestrum/field-order. An unset,
// empty or relative value gives none, which lets StudyCacheFolder go on to its next variable.
std::optional<fs::path> FolderFrom(const char* variable, const char* under) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;  // as the XDG rules say: ignored
  if (under != nullptr) folder /= under;
  return folder / "kestrum" / "field-order";
}

// "path size mtime" of one file, or none.
std::optional<std::string> Stamp(const fs::path& file) {
  std::error_code failure;
  // Made absolute so that one relative name used from two working directories cannot share a key.
  const fs::path absolute = fs::absolute(file, failure);
  if (failure) return std::nullopt;
  const uintmax_t size = fs::file_size(absolute, failure);
  if (failure) return std::nullopt;
  const auto time = fs::last_write_time(absolute, failure);
  if (failure) return std::nullopt;
  return absolute.string() + "\n" + std::to_string(size) + " " +
         std::to_string(static_cast<long long>(time.time_since_epoch().count()));
}

// FNV-1a, 64 bits: a file name for a key. The file holds the key itself, which is compared
// whole, so two keys of one name only take turns.
uint64_t NameHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  // The bytes are taken as unsigned, since a negative char would be sign-extended and flip the
  // upper bits of the hash too. The product wraps modulo 2^64.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

fs::path StudyFile(const fs::path& folder, const std::string& key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.study", static_cast<unsigned long long>(NameHash(key)));
  return folder / name;
}

std::optional<DeclaredFieldOrder> DeclaredNamed(const std::string& name) {
  // Goes through FieldOrderName, which SaveStudy also writes with. An order missing from this list
  // would be saved but never read back.
  for (DeclaredFieldOrder order : {DeclaredFieldOrder::kUnknown, DeclaredFieldOrder::kProgressive,
                                   DeclaredFieldOrder::kEven, DeclaredFieldOrder::kOdd}) {
    if (name == FieldOrderName(order)) return order;
  }
  return std::nullopt;
}

std::optional<DetectedFieldOrder> DetectedNamed(const std::string& name) {
  for (DetectedFieldOrder order : {DetectedFieldOrder::kUndecided, DetectedFieldOrder::kProgressive,
                                   DetectedFieldOrder::kEven, DetectedFieldOrder::kOdd}) {
    if (name == FieldOrderName(order)) return order;
  }
  return std::nullopt;
}

// The key spans several lines, so its length comes first: without it, a key that ends at a line
// break of a longer stored key would match as its beginning.
std::string KeyHeader(const std::string& key) {
  return "minihost field-order study " + std::to_string(kStudyFormat) + "\n" +
         std::to_string(key.size()) + "\n" + key + "\n";
}

}  // namespace

std::optional<fs::path> StudyCacheFolder() {
  if (TurnedOff(std::getenv(kStudyCacheVariable))) return std::nullopt;
  if (auto folder = FolderFrom("XDG_CACHE_HOME", nullptr)) return folder;
#if defined(_WIN32)
  return FolderFrom("LOCALAPPDATA", nullptr);
#else
  return FolderFrom("HOME", ".cache");
#endif
}

std::optional<std::string> StudyKey(const fs::path& file, int maxFrames, bool fromStart) {
  std::optional<std::string> key;
  if (bmm::NamesListedFrames(file)) {
    // A list's or a pattern's frames can change while its name stays as it is: the key holds
    // every file it names. A pattern is no file of its own; a list is.
    std::shared_ptr<const bmm::ImageList> list;
    if (bmm::ReadListedFrames(file, &list).Failed()) return std::nullopt;
    std::error_code failure;
    // Only the pattern branch sets failure; Stamp reports its own errors by answering none.
    key = bmm::IsImageListName(file) ? Stamp(file)
                                     : std::optional<std::string>(fs::absolute(file, failure).string());
    if (!key || failure) return std::nullopt;
    for (const bmm::ImageListEntry& entry : list->entries) {
      // Entries are added in list order with their repeat counts, so reordering the images or
      // holding one longer makes a new key.
      std::optional<std::string> stamp = Stamp(entry.file);
      if (!stamp) return std::nullopt;
      *key += "\n" + *stamp + " x" + std::to_string(entry.repeat);
    }
  } else {
    key = Stamp(file);
    if (!key) return std::nullopt;
  }
  return *key + "\nframes " + std::to_string(maxFrames) + (fromStart ? " from the start" : "");
}

std::optional<FootageFieldOrder> LoadStudy(const fs::path& folder, const std::string& key) {
  std::ifstream in(StudyFile(folder, key), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(kMostStudyBytes), '\0');
  in.read(text.data(), kMostStudyBytes);
  // A file shorter than the buffer ends the read early, which is expected; gcount tells how much
  // of the text is real.
  text.resize(static_cast<size_t>(in.gcount()));
  const std::string header = KeyHeader(key);
  // A text shorter than the header compares unequal as well, so the substr below always starts
  // within the text.
  if (text.compare(0, header.size(), header) != 0) return std::nullopt;
  std::istringstream values(text.substr(header.size()));
  std::string declared;
  std::string detected;
  FootageFieldOrder footage;
  FieldOrderEvidence& e = footage.detection.evidence;
  std::string end;
  // The closing "end" proves the values are whole: a file cut inside the confidence, 0.9 left of
  // 0.95, would otherwise still parse.
  if (!(values >> declared >> detected >> e.framesRead >> e.pairs >> e.even >> e.odd >>
        e.progressive >> e.none >> footage.detection.confidence >> end) ||
      end != "end") {
    return std::nullopt;
  }
  std::optional<DeclaredFieldOrder> declaredOrder = DeclaredNamed(declared);
  std::optional<DetectedFieldOrder> detectedOrder = DetectedNamed(detected);
  // Each pair falls in exactly one class: 8 pairs may be 5 even, 1 odd, 0 progressive and 2 none,
  // but counts adding up to 7 are refused.
  const bool counted = e.framesRead >= 0 && e.pairs >= 0 && e.even >= 0 && e.odd >= 0 &&
                       e.progressive >= 0 && e.none >= 0 &&
                       e.even + e.odd + e.progressive + e.none == e.pairs;
  const double c = footage.detection.confidence;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!declaredOrder || !detectedOrder || !counted || !(c >= 0 && c <= 1)) return std::nullopt;
  footage.declared = *declaredOrder;
  footage.detection.order = *detectedOrder;
  return footage;
}

bool SaveStudy(const fs::path& folder, const std::string& key, const FootageFieldOrder& footage) {
  std::error_code failure;
  fs::create_directories(folder, failure);
  // The error code is tested rather than the result, which is also false when the folder already
  // exists.
  if (failure) return false;
  const FieldOrderDetection& d = footage.detection;
  const FieldOrderEvidence& e = d.evidence;
  char confidence[40];
  // Seventeen significant digits bring a double back to exactly the same value.
  std::snprintf(confidence, sizeof confidence, "%.17g", d.confidence);
  const std::string text = KeyHeader(key) + FieldOrderName(footage.declared) + "\n" +
                           FieldOrderName(d.order) + "\n" + std::to_string(e.framesRead) + " " +
                           std::to_string(e.pairs) + " " + std::to_string(e.even) + " " +
                           std::to_string(e.odd) + " " + std::to_string(e.progressive) + " " +
                           std::to_string(e.none) + "\n" + confidence + "\nend\n";
  std::string error;
  return WriteFileAtomically(StudyFile(folder, key).string(), text.data(), text.size(), &error);
}

}  // namespace minihost::analysis

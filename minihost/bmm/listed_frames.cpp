#include "minihost/bmm/listed_frames.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/numbered_sequence.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

// The lists parsed last, each with the state of its file when it was parsed. A command opens
// its map's list several times (the load, the field-order study on each of its threads, the
// files a scene records); with this they all share one parse. A few lists are kept so that
// commands working on several maps do not parse theirs over and over.
class ParsedLists {
 public:
  std::shared_ptr<const ImageList> Find(const std::string& file, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const Parsed& parsed : lists) {
      if (parsed.file == file && parsed.stamp == stamp) return parsed.list;
    }
    return nullptr;
  }

  void Keep(const std::string& file, const FileStamp& stamp,
            std::shared_ptr<const ImageList> list) {
    std::lock_guard<std::mutex> lock(mutex);
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                               [&file](const Parsed& parsed) { return parsed.file == file; }),
                lists.end());
    if (lists.size() >= kKept) lists.erase(lists.begin());
    lists.push_back({file, stamp, std::move(list)});
  }

 private:
  static constexpr size_t kKept = 4;
  struct Parsed {
    std::string file;
    FileStamp stamp;
    std::shared_ptr<const ImageList> list;
  };
  std::mutex mutex;
  std::vector<Parsed> lists;  // the oldest first
};

ParsedLists& Parsed() {
  static ParsedLists* lists = new ParsedLists;  // never destroyed: readers may run at exit
  return *lists;
}

BmmError ReadList(const fs::path& file, std::shared_ptr<const ImageList>* list) {
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (std::shared_ptr<const ImageList> kept = Parsed().Find(file.string(), stamp)) {
    *list = std::move(kept);
    return BmmError::Ok();
  }
  auto parsed = std::make_shared<ImageList>();
  if (BmmError error = ReadImageList(file, parsed.get()); error.Failed()) return error;
  // The stamp taken before the parse: a list changed while it was read is parsed again next
  // time, never kept under its new state.
  Parsed().Keep(file.string(), stamp, parsed);
  *list = std::move(parsed);
  return BmmError::Ok();
}

}  // namespace

bool NamesListedFrames(const fs::path& name) {
  return IsImageListName(name) || IsNumberedPatternName(name);
}

BmmError ReadListedFrames(const fs::path& name, std::shared_ptr<const ImageList>* list) {
  list->reset();
  if (IsImageListName(name)) return ReadList(name, list);
  auto numbered = std::make_shared<ImageList>();
  if (BmmError error = ReadNumberedSequence(name, numbered.get()); error.Failed()) return error;
  *list = std::move(numbered);
  return BmmError::Ok();
}

}  // namespace minihost::bmm

#include "minihost/bmm/listed_frames.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "minihost/bmm/numbered_sequence.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

// The lists parsed last, each with its file's text (by its length and hash). A command opens
// its map's list several times (the probe, the texture's load, each piece of the field-order
// study, the files a scene records); with this they all share one parse. The text is read
// each time and compared, not the file's size and time, so that a list rewritten within the
// file system's time granularity is parsed anew. A few lists are kept so that commands working
// on several maps do not parse theirs over and over.
class ParsedLists {
 public:
  struct Key {
    std::string file;
    size_t length = 0;
    size_t hash = 0;
    bool operator==(const Key&) const = default;
  };

  std::shared_ptr<const ImageList> Find(const Key& key) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const Parsed& parsed : lists) {
      if (parsed.key == key) return parsed.list;
    }
    return nullptr;
  }

  void Keep(const Key& key, std::shared_ptr<const ImageList> list) {
    std::lock_guard<std::mutex> lock(mutex);
    auto sameFile = [&key](const Parsed& parsed) { return parsed.key.file == key.file; };
    lists.erase(std::remove_if(lists.begin(), lists.end(), sameFile), lists.end());
    if (lists.size() >= kKept) lists.erase(lists.begin());
    lists.push_back({key, std::move(list)});
  }

 private:
  static constexpr size_t kKept = 4;
  struct Parsed {
    Key key;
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
  std::string text;
  if (BmmError error = ReadImageListText(file, &text); error.Failed()) return error;
  const ParsedLists::Key key{file.string(), text.size(), std::hash<std::string>{}(text)};
  if (std::shared_ptr<const ImageList> kept = Parsed().Find(key)) {
    *list = std::move(kept);
    return BmmError::Ok();
  }
  auto parsed = std::make_shared<ImageList>();
  if (BmmError error = ParseImageList(file, text, parsed.get()); error.Failed()) return error;
  Parsed().Keep(key, parsed);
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

#include "minihost/bmm/footage_probe.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "minihost/bmm/listed_frames.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

// An image of a list that is not there makes the whole list unusable: say which line names it
// (or, for a numbered sequence, which file). Each file is checked once, however often it shows.
BmmError CheckListedFiles(const fs::path& listFile, const ImageList& list) {
  std::unordered_set<std::basic_string_view<fs::path::value_type>> checked;
  checked.reserve(list.entries.size());
  for (const ImageListEntry& entry : list.entries) {
    if (!checked.insert(entry.file.native()).second) continue;
    FileStamp stamp;
    BmmError error = CheckReadableFile(entry.file, &stamp);
    if (error.Failed()) {
      const std::string where =
          entry.line > 0 ? "line " + std::to_string(entry.line) + " names a file" : "a file";
      return FileError(kBmmBadFile, listFile.string(),
                       where + " that cannot be read: " + error.text);
    }
  }
  return BmmError::Ok();
}

bool SameFiles(const ImageList& a, const ImageList& b) {
  if (&a == &b) return true;
  return a.frameCount == b.frameCount &&
         std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(),
                    [](const ImageListEntry& x, const ImageListEntry& y) {
                      return x.file == y.file && x.repeat == y.repeat && x.first == y.first;
                    });
}

// Whether file's stamp, read from its metadata, is stamp.
bool Unchanged(const fs::path& file, const FileStamp& stamp) {
  FileStamp now;
  return !StampOf(file, &now).Failed() && now == stamp;
}

// The probes made last, each with the reader it opened until someone takes it. A command
// probes one footage, or a few (a scene of several maps); the oldest give way beyond that.
class KeptProbes {
 public:
  // The probe of name kept for its files as they are now (list: the files name stands for,
  // none for a single file).
  std::shared_ptr<const FootageProbe> Find(const fs::path& name,
                                           const std::shared_ptr<const ImageList>& list) {
    for (auto kept = probes.begin(); kept != probes.end(); ++kept) {
      const FootageProbe& probe = *kept->probe;
      if (probe.name != name) continue;
      // A name can change kind: a numbered pattern's name becomes one file's when a file of
      // that very name appears. One file's probe names that file itself, which no list does.
      const bool sameFiles = list ? SameFiles(*probe.files, *list) : probe.FirstFile() == name;
      if (sameFiles && Unchanged(probe.FirstFile(), probe.firstStamp)) {
        return kept->probe;
      }
      probes.erase(kept);  // the footage changed: its probe and reader are of no more use
      return nullptr;
    }
    return nullptr;
  }

  void Keep(std::shared_ptr<const FootageProbe> probe, std::unique_ptr<FrameReader> reader) {
    if (probes.size() >= kKept) probes.erase(probes.begin());
    probes.push_back({std::move(probe), std::move(reader)});
  }

  std::unique_ptr<FrameReader> TakeReader(const FootageProbe& probe) {
    for (Kept& kept : probes) {
      if (kept.probe.get() != &probe || !kept.reader) continue;
      if (!Unchanged(probe.FirstFile(), probe.firstStamp)) return nullptr;
      return std::move(kept.reader);
    }
    return nullptr;
  }

  // Held for a whole probe: a second asker of the same footage waits for the first's.
  std::mutex mutex;

 private:
  static constexpr size_t kKept = 8;
  struct Kept {
    std::shared_ptr<const FootageProbe> probe;
    std::unique_ptr<FrameReader> reader;  // null once taken
  };
  std::vector<Kept> probes;  // the oldest first
};

KeptProbes& Kept() {
  static KeptProbes* probes = new KeptProbes;  // never destroyed: readers may run at exit
  return *probes;
}

// Opens the first file's reader and reads its header into probe, with the file's stamp from
// before the open. Answers in *stable whether the file kept that stamp through the open, so
// that the probe describes the file with that stamp.
BmmError ReadFirstHeader(const fs::path& file, FootageProbe* probe,
                         std::unique_ptr<FrameReader>* reader, bool* stable) {
  const bool stamped = !StampOf(file, &probe->firstStamp).Failed();
  if (BmmError error = OpenFrameReader(file, reader); error.Failed()) return error;
  probe->header = (*reader)->Header();
  *stable = stamped && Unchanged(file, probe->firstStamp);
  return BmmError::Ok();
}

BmmError ProbeList(const fs::path& name, std::shared_ptr<const ImageList> list,
                   FootageProbe* probe, std::unique_ptr<FrameReader>* reader, bool* stable) {
  if (BmmError error = CheckListedFiles(name, *list); error.Failed()) return error;
  if (BmmError error = ReadFirstHeader(list->entries.front().file, probe, reader, stable);
      error.Failed()) {
    return FileError(error.status, name.string(), "its first image cannot be read: " + error.text);
  }
  probe->frameCount = static_cast<int32_t>(list->frameCount);
  probe->files = std::move(list);
  return BmmError::Ok();
}

BmmError ProbeFile(const fs::path& name, FootageProbe* probe,
                   std::unique_ptr<FrameReader>* reader, bool* stable) {
  if (BmmError error = ReadFirstHeader(name, probe, reader, stable); error.Failed()) return error;
  const ImageHeader& header = probe->header;
  auto single = std::make_shared<ImageList>();
  single->entries.push_back({name, header.frameCount, 0, 0});
  single->frameCount = header.frameCount;
  probe->files = std::move(single);
  probe->frameCount = static_cast<int32_t>(header.frameCount);
  probe->movie = header.movie;
  return BmmError::Ok();
}

}  // namespace

BmmError ProbeFootage(const fs::path& name, std::shared_ptr<const FootageProbe>* probe) {
  probe->reset();
  // A list's text is read (or a pattern's folder listed) each time, as any open of it did:
  // a list rewritten since is probed afresh.
  std::shared_ptr<const ImageList> list;
  const bool listed = NamesListedFrames(name);
  if (listed) {
    if (BmmError error = ReadListedFrames(name, &list); error.Failed()) return error;
  }
  KeptProbes& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.mutex);
  if (std::shared_ptr<const FootageProbe> known = kept.Find(name, list)) {
    *probe = std::move(known);
    return BmmError::Ok();
  }
  auto fresh = std::make_shared<FootageProbe>();
  fresh->name = name;
  std::unique_ptr<FrameReader> reader;
  bool stable = false;
  if (BmmError error = listed ? ProbeList(name, std::move(list), fresh.get(), &reader, &stable)
                              : ProbeFile(name, fresh.get(), &reader, &stable);
      error.Failed()) {
    return error;
  }
  // A file that changed while it was probed is probed again by the next asker.
  if (stable) kept.Keep(fresh, std::move(reader));
  *probe = std::move(fresh);
  return BmmError::Ok();
}

std::unique_ptr<FrameReader> TakeProbedReader(const FootageProbe& probe) {
  KeptProbes& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.mutex);
  return kept.TakeReader(probe);
}

}  // namespace minihost::bmm

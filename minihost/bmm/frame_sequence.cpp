#include "minihost/bmm/frame_sequence.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "minihost/bmm/decode_ahead.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/frame_decoding.h"
#include "minihost/bmm/image_list.h"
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

// The parses of lists whose files were all found readable. One command opens its map's list
// many times (the probe, the texture's load, each piece of the field-order study): the files
// are checked at the first open of a parse, and later opens of the same unchanged list trust
// that check. A file that goes after it is still noticed when its frame is read.
class CheckedLists {
 public:
  bool Holds(const std::shared_ptr<const ImageList>& list) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(checked.begin(), checked.end(),
                       [&list](const std::weak_ptr<const ImageList>& held) {
                         return held.lock() == list;
                       });
  }
  void Add(const std::shared_ptr<const ImageList>& list) {
    std::lock_guard<std::mutex> lock(mutex);
    if (checked.size() >= kKept) checked.erase(checked.begin());
    checked.push_back(list);
  }

 private:
  static constexpr size_t kKept = 4;
  std::mutex mutex;
  std::vector<std::weak_ptr<const ImageList>> checked;  // the oldest first
};

CheckedLists& Checked() {
  static CheckedLists* lists = new CheckedLists;  // never destroyed: readers may run at exit
  return *lists;
}

}  // namespace

BmmError FrameSequence::Open(const fs::path& file, std::unique_ptr<FrameSequence>* opened) {
  opened->reset();
  std::unique_ptr<FrameSequence> sequence(new FrameSequence);
  sequence->path = file;
  if (NamesListedFrames(file)) {
    if (BmmError error = sequence->OpenList(file); error.Failed()) return error;
  } else {
    std::unique_ptr<FrameReader> image;
    if (BmmError error = OpenFrameReader(file, &image); error.Failed()) return error;
    sequence->TakeHeader(*image);
    const ImageHeader& header = image->Header();
    auto single = std::make_shared<ImageList>();
    single->entries.push_back({file, header.frameCount, 0, 0});
    single->frameCount = header.frameCount;
    sequence->files = std::move(single);
    sequence->movie = header.movie;
    sequence->frameCount = static_cast<int32_t>(header.frameCount);
    if (header.movie) sequence->openMovie = std::move(image);
  }
  *opened = std::move(sequence);
  return BmmError::Ok();
}

BmmError FrameSequence::OpenList(const fs::path& file) {
  std::shared_ptr<const ImageList> list;
  if (BmmError error = ReadListedFrames(file, &list); error.Failed()) return error;
  if (!Checked().Holds(list)) {
    if (BmmError error = CheckListedFiles(file, *list); error.Failed()) return error;
    Checked().Add(list);
  }
  std::unique_ptr<FrameReader> first;
  if (BmmError error = OpenFrameReader(list->entries.front().file, &first); error.Failed()) {
    return FileError(error.status, file.string(), "its first image cannot be read: " + error.text);
  }
  TakeHeader(*first);
  frameCount = static_cast<int32_t>(list->frameCount);
  files = std::move(list);
  return BmmError::Ok();
}

void FrameSequence::TakeHeader(const FrameReader& first) {
  width = first.Header().width;
  height = first.Header().height;
  hasAlpha = first.Header().hasAlpha;
}

const ImageListEntry& FrameSequence::EntryOf(int32_t frame) const {
  const std::vector<ImageListEntry>& entries = files->entries;
  auto after = std::upper_bound(
      entries.begin(), entries.end(), int64_t{frame},
      [](int64_t f, const ImageListEntry& entry) { return f < entry.first; });
  return *(after - 1);
}

BmmError FrameSequence::ReadFrame(int32_t frame, PixelStorage* storage) {
  if (frame < 0 || frame >= FrameCount()) {
    return {kBmmBadFrame, "frame " + std::to_string(frame) + " is outside the sequence of " +
                              std::to_string(FrameCount()) + (ShowsFilmFrames() ? " film" : "") +
                              " frames"};
  }
  if (ShowsFilmFrames()) return ReadFilmFrame(filmFrames[static_cast<size_t>(frame)], storage);
  return ReadVideoFrame(frame, storage);
}

void FrameSequence::ShowFilmFrames(std::vector<FilmFrame> frames, bool evenFirst) {
  filmFrames = std::move(frames);
  filmEvenFirst = evenFirst;
}

BmmError FrameSequence::ReadFilmFrame(const FilmFrame& film, PixelStorage* storage) {
  if (BmmError error = ReadVideoFrame(film.first.videoFrame, storage); error.Failed()) {
    return error;
  }
  if (!otherField) otherField = std::make_unique<PixelStorage>(width, height);
  if (film.next.videoFrame != film.first.videoFrame) {
    if (BmmError error = ReadVideoFrame(film.next.videoFrame, otherField.get()); error.Failed()) {
      return error;
    }
    CopyRowsOfParity(*otherField, RowParityOf(film.next, filmEvenFirst), storage);
  }
  if (film.repeat) {
    if (BmmError error = ReadVideoFrame(film.repeat->videoFrame, otherField.get());
        error.Failed()) {
      return error;
    }
    AverageRowsOfParity(*otherField, RowParityOf(*film.repeat, filmEvenFirst), storage);
  }
  return BmmError::Ok();
}

BmmError FrameSequence::ReadVideoFrame(int32_t frame, PixelStorage* storage) {
  if (frame < 0 || frame >= frameCount) {
    return {kBmmBadFrame, "video frame " + std::to_string(frame) + " is outside the sequence of " +
                              std::to_string(frameCount) + " frames"};
  }
  const ImageListEntry& run = EntryOf(frame);
  int64_t subimage = movie ? frame - run.first : 0;
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(run.file, &stamp); error.Failed()) return error;
  FrameKey key{run.file.string(), subimage, width, height,
               movie ? pixelScan : PixelScan::kUnknown};
  const FrameDecoding lent = LentFrameDecoding();
  QueueFramesAfter(frame, lent.ahead);
  if (FrameCache().Fetch(key, stamp, storage, lent.copyPool)) return BmmError::Ok();
  // A decoder working ahead may be on this very frame: its result is as good as our own.
  if (lent.ahead != nullptr && lent.ahead->WaitFor(key) &&
      FrameCache().Fetch(key, stamp, storage, lent.copyPool)) {
    return BmmError::Ok();
  }
  BmmError error = Decode(run, subimage, storage);
  if (!error.Failed() && keepDecoded) FrameCache().Store(key, stamp, *storage);
  return error;
}

bool FrameSequence::HoldsDecoded(int32_t frame) const {
  if (frame < 0 || frame >= frameCount) return false;
  const ImageListEntry& run = EntryOf(frame);
  FileStamp stamp;
  if (CheckReadableFile(run.file, &stamp).Failed()) return false;
  return FrameCache().Holds({run.file.string(), movie ? frame - run.first : 0, width, height,
                             movie ? pixelScan : PixelScan::kUnknown},
                            stamp);
}

void FrameSequence::SetPixelScan(PixelScan scan) {
  pixelScan = scan;
  if (openMovie) openMovie->SetPixelScan(scan);
}

void FrameSequence::QueueFramesAfter(int32_t frame, DecodeAhead* ahead) {
  // A movie decodes its frames in order through one open reader.
  if (movie || ahead == nullptr) return;
  const int depth =
      ahead->Depth(DecodedFrameCache::FrameBytes(static_cast<size_t>(width) * height));
  for (int32_t next = frame + 1; next <= frame + depth && next < frameCount; ++next) {
    const ImageListEntry& run = EntryOf(next);
    FileStamp stamp;
    if (CheckReadableFile(run.file, &stamp).Failed()) continue;
    ahead->Queue({FrameKey{run.file.string(), 0, width, height}, run.file, stamp});
  }
}

BmmError FrameSequence::Decode(const ImageListEntry& run, int64_t subimage,
                              PixelStorage* storage) {
  if (movie) {
    if (!openMovie || openMovie->Path() != run.file) {
      if (BmmError error = OpenFrameReader(run.file, &openMovie); error.Failed()) return error;
      openMovie->SetPixelScan(pixelScan);
    }
    BmmError error = openMovie->ReadFrame(subimage, storage);
    if (error.Failed()) openMovie.reset();  // the next read starts from a fresh open
    return error;
  }
  std::unique_ptr<FrameReader> image;
  if (BmmError error = OpenFrameReader(run.file, &image); error.Failed()) return error;
  return image->ReadFrame(0, storage);
}

}  // namespace minihost::bmm

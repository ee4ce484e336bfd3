#include "minihost/bmm/frame_sequence.h"

#include <algorithm>
#include <string>

#include "minihost/bmm/decode_ahead.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/footage_probe.h"
#include "minihost/bmm/frame_decoding.h"
#include "minihost/bmm/image_list.h"

namespace minihost::bmm {

namespace fs = std::filesystem;

BmmError FrameSequence::Open(const fs::path& file, std::unique_ptr<FrameSequence>* opened) {
  opened->reset();
  // The footage's header comes from its one probe (footage_probe.h), which the command made
  // when it opened the map: the texture's load and each piece of the field-order study open
  // no file of their own for it.
  std::shared_ptr<const FootageProbe> probe;
  if (BmmError error = ProbeFootage(file, &probe); error.Failed()) return error;
  std::unique_ptr<FrameSequence> sequence(new FrameSequence);
  sequence->path = file;
  sequence->width = probe->header.width;
  sequence->height = probe->header.height;
  sequence->hasAlpha = probe->header.hasAlpha;
  sequence->files = probe->files;
  sequence->frameCount = probe->frameCount;
  sequence->movie = probe->movie;
  sequence->probe = std::move(probe);
  *opened = std::move(sequence);
  return BmmError::Ok();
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
  // The stamp from the file's metadata: the decoder's open says when it cannot be read.
  FileStamp stamp;
  if (BmmError error = StampOf(run.file, &stamp); error.Failed()) return error;
  FrameKey key = KeyOf(frame);
  lastRead = {-1, {}, {}};
  const FrameDecoding lent = LentFrameDecoding();
  const bool once = ShowsFramesOnce(lent);
  auto fromCache = [&] {
    return once ? FrameCache().Take(key, stamp, storage)
                : FrameCache().Fetch(key, stamp, storage, lent.copyPool);
  };
  // The frames after this one are queued once this one has left the cache when it was there:
  // the decoders ahead fill the cache up to its budget, and with this frame still in it one of
  // theirs would push out another not yet shown.
  if (fromCache()) {
    QueueFramesAfter(frame, lent.ahead);
    return BmmError::Ok();
  }
  QueueFramesAfter(frame, lent.ahead);
  // A decoder working ahead may be on this very frame: its result is as good as our own.
  // Looked for again even when no decoder holds it now: one may have stored it since the first
  // look, and decoding it here would leave that frame in the cache, never shown.
  if (lent.ahead != nullptr) {
    lent.ahead->WaitFor(key);
    if (fromCache()) return BmmError::Ok();
  }
  BmmError error = Decode(run, subimage, stamp, storage);
  if (error.Failed()) return error;
  if (keepDecoded && !once) FrameCache().Store(key, stamp, *storage);
  lastRead = {frame, std::move(key), stamp};
  return error;
}

FrameKey FrameSequence::KeyOf(int32_t frame) const {
  const ImageListEntry& run = EntryOf(frame);
  return {run.file.string(), movie ? frame - run.first : 0, width, height,
          movie ? pixelScan : PixelScan::kUnknown};
}

void FrameSequence::KeepReadFrame(int32_t frame, PixelStorage* storage) {
  if (ShowsFilmFrames() || frame != lastRead.frame || frame < 0 || frame >= frameCount) return;
  if (storage->Width() != width || storage->Height() != height) return;
  FrameCache().Store(lastRead.key, lastRead.stamp, storage->TakePixels(), /*decodedAhead=*/true);
}

void FrameSequence::MarkDecodedRecent(int32_t frame) const {
  if (frame < 0 || frame >= frameCount) return;
  FileStamp stamp;
  if (StampOf(EntryOf(frame).file, &stamp).Failed()) return;
  FrameCache().MarkRecent(KeyOf(frame), stamp);
}

bool FrameSequence::HoldsDecoded(int32_t frame) const {
  if (frame < 0 || frame >= frameCount) return false;
  const ImageListEntry& run = EntryOf(frame);
  FileStamp stamp;
  if (StampOf(run.file, &stamp).Failed()) return false;
  return FrameCache().Holds(KeyOf(frame), stamp);
}

void FrameSequence::SetPixelScan(PixelScan scan) {
  pixelScan = scan;
  if (openMovie) openMovie->SetPixelScan(scan);
}

bool FrameSequence::ShowsFramesOnce(const FrameDecoding& lent) const {
  // Film frames read each video frame twice, once for each film frame it has a field of.
  if (ShowsFilmFrames()) return false;
  // During a render (which lends its copying pool even on one thread, where it lends no
  // decoders ahead) a frame is either handed over from the decoders ahead or decoded on the
  // reading thread straight into the bitmap's pixels: when the cache cannot hold the whole
  // sequence, a copy kept of each would be pushed out before it is shown again, only holding
  // memory and costing a pass over the frame. Outside a render (a viewport going back and
  // forth) frames are kept.
  if (lent.ahead == nullptr && lent.copyPool == nullptr) return false;
  const size_t frameBytes = DecodedFrameCache::FrameBytes(static_cast<size_t>(width) * height);
  const size_t frames = movie ? static_cast<size_t>(frameCount) : files->entries.size();
  return frames > FrameCache().Budget() / std::max<size_t>(frameBytes, 1);
}

void FrameSequence::QueueFramesAfter(int32_t frame, DecodeAhead* ahead) {
  // A movie decodes its frames in order through one open reader.
  if (movie || ahead == nullptr) return;
  const int depth =
      ahead->Depth(DecodedFrameCache::FrameBytes(static_cast<size_t>(width) * height));
  for (int32_t next = frame + 1; next <= frame + depth && next < frameCount; ++next) {
    const ImageListEntry& run = EntryOf(next);
    FileStamp stamp;
    if (StampOf(run.file, &stamp).Failed()) continue;
    ahead->Queue({FrameKey{run.file.string(), 0, width, height}, run.file, stamp});
  }
}

std::unique_ptr<FrameReader> FrameSequence::TakeProbedReaderFor(const fs::path& file,
                                                                const FileStamp& stamp) const {
  // The first sequence to decode the footage's first file reads it through the reader its
  // probe opened (a movie's decoder stands at its start, frame 0 often decoded already), while
  // the file is as probed; a file changed since is opened afresh and read as it is now.
  if (!probe || file != probe->FirstFile() || !(stamp == probe->firstStamp)) return nullptr;
  return TakeProbedReader(*probe);
}

BmmError FrameSequence::Decode(const ImageListEntry& run, int64_t subimage,
                              const FileStamp& stamp, PixelStorage* storage) {
  if (movie) {
    if (!openMovie || openMovie->Path() != run.file) {
      openMovie = TakeProbedReaderFor(run.file, stamp);
      if (!openMovie) {
        if (BmmError error = OpenFrameReader(run.file, &openMovie); error.Failed()) return error;
      }
      openMovie->SetPixelScan(pixelScan);
    }
    BmmError error = openMovie->ReadFrame(subimage, storage);
    if (error.Failed()) openMovie.reset();  // the next read starts from a fresh open
    return error;
  }
  std::unique_ptr<FrameReader> image = TakeProbedReaderFor(run.file, stamp);
  if (!image) {
    if (BmmError error = OpenFrameReader(run.file, &image); error.Failed()) return error;
  }
  return image->ReadFrame(0, storage);
}

}  // namespace minihost::bmm

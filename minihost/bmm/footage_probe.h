// One probe of a footage's headers, shared by everything a command does with that footage
// before and while it renders: the map's check that its image is there, the time line's rate,
// the field-order study, the render's size and frame range and the texture's load. The probe
// opens the footage's first file once with its reader and reads its header (its size, channels,
// a movie's frame count, rate, declared field order and codec facts), decoding no pixel for it
// beyond what that reader's own header needs; for an image list or a numbered pattern it also
// checks that every listed file is there. Without it each of them opened the footage anew.
//
// A probe is kept for the footage as it was: its list's files and its first file's size and
// modification time. Asking again while they are unchanged answers the kept probe from the
// files' metadata alone, without opening the first file; a footage changed since is probed
// afresh, so that a load always reads the files as they are then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_list.h"

namespace minihost::bmm {

struct FootageProbe {
  std::filesystem::path name;  // as it was asked for: the image, the movie, the list or pattern
  // Every file with its frames: the list's entries, or the one file for all its frames.
  std::shared_ptr<const ImageList> files;
  ImageHeader header;      // the first file's
  FileStamp firstStamp;    // the first file's, when its header was read
  int32_t frameCount = 0;  // the video frames the footage shows
  // Whether name is one movie, read one frame per subimage (a listed movie shows its first).
  bool movie = false;

  const std::filesystem::path& FirstFile() const { return files->entries.front().file; }
};

// The probe of name's footage as it is now. Its failures are those of opening the footage:
// a list that cannot be read or names a file that is not there ("LIST: line N names a file
// that cannot be read: ..."), a first image that cannot be read ("LIST: its first image cannot
// be read: ..."), a missing, unreadable or damaged header (OpenFrameReader's), each naming the
// file. Safe to call from several threads: a footage asked for by two at once is probed once.
BmmError ProbeFootage(const std::filesystem::path& name,
                      std::shared_ptr<const FootageProbe>* probe);

// The reader through which probe read its first file's header, for the first asker only, while
// that file is still as it was probed (a movie's decoder where its opening left it); null
// otherwise, and the asker opens its own.
std::unique_ptr<FrameReader> TakeProbedReader(const FootageProbe& probe);

}  // namespace minihost::bmm

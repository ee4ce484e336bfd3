// Image file lists (.ifl): a text file naming one image per line, relative to the list's folder,
// optionally followed by a repeat count. Blank lines and lines starting with ';' are ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

struct ImageListEntry {
  std::filesystem::path file;  // resolved against the list's folder
  int64_t repeat = 1;          // frames the image is shown for, at least 1
  int line = 0;                // line number in the list, from 1; 0 for a numbered sequence
  int64_t first = 0;           // the sequence frame at which the image is first shown
};

struct ImageList {
  std::vector<ImageListEntry> entries;
  int64_t frameCount = 0;  // the repeats summed; within kMaxSequenceFrames
};

// Whether a file name names an image list (extension .ifl, in any case).
bool IsImageListName(const std::filesystem::path& name);

// Reads and checks a list: it must name at least one image, neither itself nor another list,
// with repeat counts of at least 1, and its frames must stay within kMaxSequenceFrames. Whether
// the named images exist is not checked here.
BmmError ReadImageList(const std::filesystem::path& listFile, ImageList* list);

// The two steps of ReadImageList: the list file's text (refused above kMaxImageListBytes), and
// its parse, with names resolved against listFile's folder.
BmmError ReadImageListText(const std::filesystem::path& listFile, std::string* text);
BmmError ParseImageList(const std::filesystem::path& listFile, const std::string& text,
                        ImageList* list);

}  // namespace minihost::bmm

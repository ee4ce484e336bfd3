// The files of a sequence that one name stands for: an image list (.ifl, image_list.h) or a
// numbered pattern ("f%04d.png", numbered_sequence.h). A list is parsed once for each state of
// its file and the parse is shared by every reader of it, however many open it.
#pragma once

#include <filesystem>
#include <memory>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/image_list.h"

namespace minihost::bmm {

// Whether name stands for a sequence of files: an image list, or a numbered pattern that names
// no file of its own.
bool NamesListedFrames(const std::filesystem::path& name);

// The sequence's files with their frames. The list is checked as ReadImageList checks it; a
// pattern as ReadNumberedSequence does. Whether the named files exist is not checked here.
BmmError ReadListedFrames(const std::filesystem::path& name,
                          std::shared_ptr<const ImageList>* list);

}  // namespace minihost::bmm

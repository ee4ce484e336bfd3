// Field-order studies kept between runs: what a file declares and what its frames showed, in
// the user's cache folder, so that rendering the same footage again (or another task of a farm
// render on it) does not decode its frames a second time to learn what it already learnt.
//
// A study is kept for one file as it was: its path, size and modification time (for an image
// list or a numbered pattern, those of every image it names as well) and the bound on the frames read. Anything else
// is studied afresh. Each study is one small text file, written under a temporary name and
// renamed into place, so that tasks writing the same study at once leave one whole copy; a file
// that cannot be read, or reads as anything but a study of that key, is ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "minihost/analysis/field_order_choice.h"

namespace minihost::analysis {

// The environment variable that turns the cache off: "0", "off" or "no".
inline constexpr const char* kStudyCacheVariable = "MINIHOST_STUDY_CACHE";

// $XDG_CACHE_HOME/kestrum/field-order, else ~/.cache/kestrum/field-order ($HOME; on Windows
// %LOCALAPPDATA%\kestrum\field-order); none when the cache is turned off or no folder is
// known.
std::optional<std::filesystem::path> StudyCacheFolder();

// What identifies one study: the file as it is now, the frames bound and whether the frames
// are the first ones (DetectionOptions). None for a file (or a listed image) that cannot be
// looked at.
std::optional<std::string> StudyKey(const std::filesystem::path& file, int maxFrames,
                                    bool fromStart = false);

// The study kept for key in folder, if there is a whole one.
std::optional<FootageFieldOrder> LoadStudy(const std::filesystem::path& folder,
                                           const std::string& key);

// Keeps the study for key in folder (made if missing). Failing to keep it only costs the next
// run the study: answers false and leaves nothing half written.
bool SaveStudy(const std::filesystem::path& folder, const std::string& key,
               const FootageFieldOrder& footage);

}  // namespace minihost::analysis

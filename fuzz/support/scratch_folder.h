// A folder of the fuzz process's own under the system's temporary folder, where a target writes
// each input as a file for the readers that take file names. Removed when the process ends
// normally; libFuzzer ends a crashing run without that, which leaves only small files.
#pragma once

#include <filesystem>
#include <string>

namespace fuzzing {

// The folder, made on first use.
const std::filesystem::path& ScratchFolder();

// Writes bytes to name inside the folder (replacing what was there) and answers the path.
std::filesystem::path WriteScratchFile(const std::string& name, const std::string& bytes);

}  // namespace fuzzing

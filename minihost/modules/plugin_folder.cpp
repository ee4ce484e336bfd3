/*
 * Collects the matching paths of a directory, sorts them and hands each to LoadPlugin in that
 * order. A failed or empty scan ends the load with false, while a module that fails only adds its
 * reason to the skipped list.
 */
#include "minihost/modules/plugin_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "minihost/modules/plugin_loader.h"
#include "minihost/process/letter_case.h"

namespace minihost {

namespace {

constexpr const char* kPluginExtension = ".dlt";

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// The system's text for a failure, as the end of a line of ours ("no such file or directory").
std::string Reason(const std::error_code& failure) {
  return LowerFirstLetter(failure.message());
}

}  // namespace

bool FindPluginFiles(const std::string& dir, std::vector<std::string>* files, std::string* error) {
  std::error_code failure;
  std::filesystem::directory_iterator entries(dir, failure);
  if (failure) {
    return Fail(error, "cannot read the plug-in folder " + dir + ": " + Reason(failure));
  }
  for (const auto& entry : entries) {
    // The match is exact, so "a.DLT" is passed over. An entry whose type cannot be read still
    // counts, as this overload of is_directory answers false instead of throwing.
    if (entry.path().extension() == kPluginExtension && !entry.is_directory(failure)) {
      files->push_back(entry.path().string());
    }
  }
  std::sort(files->begin(), files->end());
  return true;
}

bool LoadPluginFolder(const std::string& dir, PluginFolderLoad* result, std::string* error) {
  std::vector<std::string> files;
  if (!FindPluginFiles(dir, &files, error)) return false;
  if (files.empty()) {
    return Fail(error, std::string("no plug-in modules (*") + kPluginExtension + ") in " + dir);
  }
  for (const std::string& file : files) {
    std::string why;
    HINSTANCE module = LoadPlugin(file, &why);
    if (module != nullptr) {
      result->loaded.push_back(module);
    } else {
      result->skipped.push_back(why);
    }
  }
  // True even when every module was skipped, so a caller that needs one must look at
  // result->loaded.
  return true;
}

}  // namespace minihost

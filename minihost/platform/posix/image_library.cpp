#include "minihost/imageio/image_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace minihost {
namespace {

constexpr const char* kLibraryFile = "libminihost-images.so";
constexpr const char* kEntryName = "MinihostImageLibrary";

struct Loaded {
  const ImageLibrary* library = nullptr;
  std::string error;
};

// The image library is looked for beside libminihost itself (never along a search path that
// the environment could change), and is never unloaded: the readers it made stay valid.
Loaded Load() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&LoadImageLibrary), &self) == 0 || !self.dli_fname) {
    return {nullptr, "cannot locate the host library to find " + std::string(kLibraryFile)};
  }
  const std::string file =
      (std::filesystem::path(self.dli_fname).parent_path() / kLibraryFile).string();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return {nullptr, "cannot load the image library " + file + ": " +
                         (reason ? reason : "the loader gives no reason")};
  }
  using Entry = const ImageLibrary* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, kEntryName));
  const ImageLibrary* library = entry ? entry() : nullptr;
  if (!library) return {nullptr, "the image library " + file + " has no " + kEntryName};
  return {library, {}};
}

}  // namespace

const ImageLibrary* LoadImageLibrary(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.library) *error = loaded.error;
  return loaded.library;
}

}  // namespace minihost

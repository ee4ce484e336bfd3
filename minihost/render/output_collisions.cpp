#include "minihost/render/output_collisions.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace minihost {

namespace {

namespace fs = std::filesystem;

// What identifies a file: its resolved path, and where it exists (and the system numbers its
// files), its device and inode, which hard links and other spellings share.
struct FileKey {
  std::string resolved;
  bool hasInode = false;
  unsigned long long device = 0, inode = 0;
};

// Resolves paths, the folder of each once: the frames of a range share a few folders.
class Resolver {
 public:
  FileKey KeyOf(const std::string& path) {
    FileKey key;
    const fs::path file(path);
    const std::string folder = file.parent_path().string();
    auto found = folders.find(folder);
    if (found == folders.end()) {
      std::error_code ignored;
      fs::path resolved = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ignored),
                                               ignored);
      found = folders.emplace(folder, resolved.string()).first;
    }
    key.resolved = (fs::path(found->second) / file.filename()).lexically_normal().string();
#if !defined(_WIN32)
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
      key.hasInode = true;
      key.device = status.st_dev;
      key.inode = status.st_ino;
    }
#endif
    return key;
  }

 private:
  std::unordered_map<std::string, std::string> folders;
};

struct Seen {
  std::string role;
  std::string path;
  bool input = false;
};

}  // namespace

// The files added so far, by both of their keys.
struct OutputCollisions::State {
  Resolver resolver;
  std::vector<Seen> files;
  std::unordered_map<std::string, size_t> byPath;
  std::map<std::pair<unsigned long long, unsigned long long>, size_t> byInode;

  const Seen* Find(const FileKey& key) const {
    if (auto at = byPath.find(key.resolved); at != byPath.end()) return &files[at->second];
    if (key.hasInode) {
      auto at = byInode.find({key.device, key.inode});
      if (at != byInode.end()) return &files[at->second];
    }
    return nullptr;
  }
  void Add(const FileKey& key, Seen file) {
    files.push_back(std::move(file));
    byPath.emplace(key.resolved, files.size() - 1);
    if (key.hasInode) byInode.emplace(std::make_pair(key.device, key.inode), files.size() - 1);
  }
};

OutputCollisions::OutputCollisions() : state(std::make_unique<State>()) {}
OutputCollisions::~OutputCollisions() = default;

void OutputCollisions::AddInput(const std::string& role, const std::string& path) {
  state->Add(state->resolver.KeyOf(path), {role, path, true});
}

std::string OutputCollisions::CheckOutput(const std::string& role, const std::string& path,
                                          bool keep) {
  const FileKey key = state->resolver.KeyOf(path);
  if (const Seen* same = state->Find(key)) {
    return "cannot write " + path + ": it is " + same->role + " (" + same->path + "), which " +
           "this command " + (same->input ? "reads" : "writes too") + "; choose another name";
  }
  if (keep) state->Add(key, {role, path, false});
  return {};
}

}  // namespace minihost

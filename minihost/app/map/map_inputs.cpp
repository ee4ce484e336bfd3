/*
 * Gathers the files a map reads and checks an output path against them.
 */
#include "minihost/app/map/map_inputs.h"

#include "minihost/bmm/image_list.h"

namespace minihost::app {

std::string MapName(const OpenedMap& opened) {
  // A map without bitmap settings and a null name both give "", which AddMapInputs skips.
  const char* name = opened.Settings() != nullptr ? opened.Settings()->GetMapName() : nullptr;
  return name != nullptr ? name : "";
}

void AddMapInputs(OutputCollisions& files, const std::string& mapName) {
  if (mapName.empty()) return;
  if (!bmm::IsImageListName(mapName)) {
    files.AddInput("the map's image", mapName);
    return;
  }
  files.AddInput("the map's list", mapName);
  bmm::ImageList list;
  // A list that cannot be read is no failure here: the list file itself stays protected, its
  // images are not added.
  if (bmm::ReadImageList(mapName, &list).Failed()) return;
  for (const bmm::ImageListEntry& entry : list.entries) {
    files.AddInput("line " + std::to_string(entry.line) + "'s image of the map's list",
                   entry.file.string());
  }
}

std::string FindInputCollision(const std::string& sceneFile, const std::string& mapName,
                               const std::string& role, const std::string& path) {
  OutputCollisions files;
  if (!sceneFile.empty()) files.AddInput("the scene", sceneFile);
  AddMapInputs(files, mapName);
  return files.CheckOutput(role, path, false);
}

}  // namespace minihost::app

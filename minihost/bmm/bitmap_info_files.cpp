// BitmapInfo::EnumAuxFiles: the files an image description names.
#include <memory>
#include <string>
#include <unordered_set>

#include "host/bitmap.h"
#include "host/mtlbase.h"
#include "minihost/bmm/image_list.h"
#include "minihost/bmm/listed_frames.h"

void BitmapInfo::EnumAuxFiles(NameEnumCallback& callback, uint32_t) const {
  using namespace minihost::bmm;
  if (Name()[0] == '\0') return;
  callback.AddName(Name());
  if (!NamesListedFrames(Name())) return;
  // A list that cannot be read names no further files; its own name was recorded.
  std::shared_ptr<const ImageList> list;
  try {
    if (ReadListedFrames(Name(), &list).Failed()) return;
  } catch (const std::exception&) {
    return;
  }
  std::unordered_set<std::string> recorded;
  for (const ImageListEntry& entry : list->entries) {
    std::string file = entry.file.string();
    if (recorded.insert(file).second) callback.AddName(file.c_str());
  }
}

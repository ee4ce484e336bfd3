// BitmapInfo::EnumAuxFiles: the files an image description names.
#include <set>
#include <string>

#include "host/bitmap.h"
#include "host/mtlbase.h"
#include "minihost/bmm/image_list.h"

void BitmapInfo::EnumAuxFiles(NameEnumCallback& callback, uint32_t) const {
  using namespace minihost::bmm;
  if (Name()[0] == '\0') return;
  callback.AddName(Name());
  if (!IsImageListName(Name())) return;
  // A list that cannot be read names no further files; its own name was recorded.
  ImageList list;
  try {
    if (ReadImageList(Name(), &list).Failed()) return;
  } catch (const std::exception&) {
    return;
  }
  std::set<std::string> recorded;
  for (const ImageListEntry& entry : list.entries) {
    std::string file = entry.file.string();
    if (recorded.insert(file).second) callback.AddName(file.c_str());
  }
}

#include "storage/legacy_name_fixup.h"

#include "module/boundary.h"
#include "texture/Kestrum.h"

void LegacyNameFixup::RunAfterLoad(ILoad* iload) {
  texture->SetLegacyLayout(0);
  // Runs after every chunk and reference is in, so an older file's name wins over the one its
  // image description may have set. A name that cannot be taken leaves the description's.
  AtBoundary([&] {
    if (texture->LegacyFileName().Length() > 0) {
      texture->GetBitmapInfo().SetName(texture->LegacyFileName());
      iload->NotifyOlderLayout();
    }
  });
  delete this;
}
